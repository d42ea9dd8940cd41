// How this system writes paths.
#pragma once

#include <string_view>

namespace veltron {

// The characters after which a file name begins: "/" on POSIX; "/", "\" and the ":" of a drive
// letter on Windows.
#ifdef _WIN32
inline constexpr std::string_view kNameSeparators = "/\\:";
#else
inline constexpr std::string_view kNameSeparators = "/";
#endif

// The file name at the end of a path: everything after its last separator.
constexpr std::string_view FileNameOf(std::string_view path) noexcept {
    const std::size_t separator = path.find_last_of(kNameSeparators);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace veltron
