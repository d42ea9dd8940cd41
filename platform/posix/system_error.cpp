#include "platform/system_error.h"

#include <cerrno>

namespace veltron {

std::error_code LastSystemError() noexcept {
    return {errno, std::system_category()};
}

} // namespace veltron
