#include "core/record_bytes.h"

#include "core/internal/record_scan.h"
#include "platform/mapped_file.h"
#include "platform/memory.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltron {
namespace {

// Blocks from this size on are mapped on their own.
constexpr std::size_t kMapFrom = 2 * kMappedGranule;

constexpr bool IsMapped(std::size_t bytes) noexcept {
    return bytes >= kMapFrom;
}

} // namespace

void* AllocateBig(std::size_t bytes) {
    if (IsMapped(bytes)) {
        if (void* memory = MapMemory(bytes)) {
            return memory;
        }
        throw std::bad_alloc();
    }
    return ::operator new(bytes);
}

void FreeBig(void* memory, std::size_t bytes) noexcept {
    if (IsMapped(bytes)) {
        UnmapMemory(memory, bytes);
        return;
    }
    ::operator delete(memory);
}

void TByteBufferRelease::operator()(char* bytes) const noexcept {
    if (MappedFile) {
        UnmapFile(bytes, Bytes);
    } else {
        FreeBig(bytes, Bytes);
    }
}

TByteBuffer MappedFileBuffer(char* bytes, std::size_t mapped) noexcept {
    return TByteBuffer(bytes, TByteBufferRelease{mapped, true});
}

std::size_t CountZeroBytes(const char* bytes, std::size_t size) {
    constexpr std::size_t kBytesPerThread = std::size_t{4} << 20;
    const std::size_t parts = ThreadsForParts(size / kBytesPerThread);
    std::vector<std::size_t> counts(parts, 0);
    RunParts(parts, [&](std::size_t part) {
        const char* begin = bytes + size / parts * part;
        const char* end = part + 1 == parts ? bytes + size : bytes + size / parts * (part + 1);
        counts[part] = record_scan::CountZeros(begin, end);
    });
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

TByteBuffer NewByteBuffer(std::size_t size) {
    return TByteBuffer(static_cast<char*>(AllocateBig(size)), TByteBufferRelease{size});
}

TByteBuffer NewZeroedByteBuffer(std::size_t size) {
    TByteBuffer buffer = NewByteBuffer(size);
    if (!IsMapped(size)) { // mapped memory comes zeroed
        std::memset(buffer.get(), 0, size);
    }
    return buffer;
}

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
