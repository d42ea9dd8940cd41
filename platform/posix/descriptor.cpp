#include "platform/posix/descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace veltron::posix {

std::error_code TDescriptor::Close() noexcept {
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
        return {errno, std::system_category()};
    }
    return {};
}

void TDescriptor::Reset() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace veltron::posix
