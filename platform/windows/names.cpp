#include "platform/windows/internal.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace veltron::windows {

bool IsDeviceName(std::wstring_view fileName) {
    std::wstring name(fileName.substr(0, fileName.find(L'.')));
    while (!name.empty() && name.back() == L' ') {
        name.pop_back();
    }
    for (wchar_t& c : name) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(kPlain.begin(), kPlain.end(), name) != kPlain.end()) {
        return true;
    }
    const bool numbered = name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT"));
    const wchar_t digit = numbered ? name[3] : L'\0';
    return numbered &&
           ((digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3');
}

std::wstring_view FileNameOf(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

} // namespace veltron::windows
