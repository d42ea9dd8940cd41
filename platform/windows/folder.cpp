#include "platform/folder.h"

#include "platform/system_error.h"
#include "platform/windows/internal.h"
#include "platform/windows/windows_headers.h"

#include <string_view>

namespace veltron {
namespace {

struct TSearch {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    TSearch() = default;
    TSearch(const TSearch&) = delete;
    TSearch& operator=(const TSearch&) = delete;
    ~TSearch() {
        if (Handle != INVALID_HANDLE_VALUE) {
            ::FindClose(Handle);
        }
    }
};

} // namespace

bool IsFolder(const std::string& path) noexcept {
    try {
        const DWORD attributes = ::GetFileAttributesW(windows::Widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } catch (...) {
        return false;
    }
}

std::vector<TFolderEntry> ListFolder(const std::string& path, std::error_code& error) {
    std::wstring pattern = windows::Widen(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    TSearch search;
    search.Handle = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search.Handle == INVALID_HANDLE_VALUE) {
        error = LastSystemError();
        return {};
    }
    std::vector<TFolderEntry> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            entries.push_back({windows::Narrow(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        }
    } while (::FindNextFileW(search.Handle, &found) != 0);
    if (::GetLastError() != ERROR_NO_MORE_FILES) {
        error = LastSystemError();
        return {};
    }
    error.clear();
    return entries;
}

void RemoveFile(const std::string& path, std::error_code& error) noexcept {
    try {
        if (::DeleteFileW(windows::Widen(path).c_str()) == 0) {
            error = LastSystemError();
        }
    } catch (...) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
}

// Without MOVEFILE_REPLACE_EXISTING the move refuses a name that exists.
void RenameFile(const std::string& from, const std::string& to, std::error_code& error) noexcept {
    try {
        if (::MoveFileExW(windows::Widen(from).c_str(), windows::Widen(to).c_str(), 0) == 0) {
            error = LastSystemError();
        }
    } catch (...) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace veltron
