#include "record_bytes.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace veltron {
TRecordBytes::TRecordBytes(TByteBuffer buffer, std::size_t size, std::size_t capacity)
    : data_(std::move(buffer)), size_(size), capacity_(capacity) {
    if (!data_ || capacity < size || capacity - size < kRecordPadding) {
        throw std::invalid_argument("TRecordBytes: no room for the padding");
    }
    PadEnd();
}

TRecordBytes::TRecordBytes(const TRecordBytes& other) : size_(other.size_) {
    if (other.data_) {
        capacity_ = other.size_ + kRecordPadding;
        data_ = NewByteBuffer(capacity_);
        std::memcpy(data_.get(), other.data_.get(), size_);
        PadEnd();
    }
}

TRecordBytes& TRecordBytes::operator=(const TRecordBytes& other) {
    if (this != &other) {
        TRecordBytes copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRecordBytes::TRecordBytes(TRecordBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TRecordBytes& TRecordBytes::operator=(TRecordBytes&& other) noexcept {
    if (this != &other) {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void TRecordBytes::Resize(std::size_t size) {
    // A buffer, once there, always has room for the padding.
    if (!data_ || size > capacity_ - kRecordPadding) {
        if (size > std::numeric_limits<std::size_t>::max() / 2) {
            throw std::length_error("TRecordBytes: too many bytes");
        }
        const std::size_t capacity = std::max(size + kRecordPadding, capacity_ + capacity_ / 2);
        TByteBuffer bigger = NewByteBuffer(capacity);
        if (size_ != 0) {
            std::memcpy(bigger.get(), data_.get(), size_);
        }
        data_ = std::move(bigger);
        capacity_ = capacity;
    }
    size_ = size;
    PadEnd();
}

void TRecordBytes::Release() noexcept {
    data_.reset();
    size_ = 0;
    capacity_ = 0;
}

} // namespace veltron
