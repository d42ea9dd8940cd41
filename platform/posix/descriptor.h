// An owned file descriptor: closed when its owner goes, handed on by moving.
#pragma once

#include <system_error>
#include <utility>

namespace veltron::posix {

class TDescriptor {
public:
    TDescriptor() noexcept = default;
    explicit TDescriptor(int fd) noexcept : fd_(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~TDescriptor() { Reset(); }

    [[nodiscard]] int Get() const noexcept { return fd_; }
    [[nodiscard]] bool Valid() const noexcept { return fd_ >= 0; }

    // Closes the descriptor now and reports how that went; it is released either way.
    std::error_code Close() noexcept;

private:
    void Reset() noexcept;

    int fd_ = -1;
};

} // namespace veltron::posix
