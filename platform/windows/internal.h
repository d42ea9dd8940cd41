// What the Windows implementation shares among its files: UTF-8 and UTF-16 at the edge (every path
// and message the layer hands on is UTF-8, every system call takes UTF-16), and the category of
// the system's error codes. No windows.h here, so that its macros stay in the .cpp files.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace veltron::windows {

// Invalid UTF-8 becomes U+FFFD, so that a path that cannot be a name fails to open rather than
// naming another file.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// Whether a file name (without folders) is one of the names that open a device in every folder
// (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$), whatever extension follows.
bool IsDeviceName(std::wstring_view fileName);
// What follows the last "\", "/" or ":" of a path.
std::wstring_view FileNameOf(std::wstring_view path);

// GetLastError's codes, with the system's own words and the portable conditions of each.
const std::error_category& WindowsCategory() noexcept;

} // namespace veltron::windows
