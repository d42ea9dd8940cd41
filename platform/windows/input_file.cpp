#include "platform/input_file.h"

#include "platform/system_error.h"
#include "platform/windows/internal.h"
#include "platform/windows/windows_headers.h"

#include <algorithm>
#include <utility>

namespace veltron {
namespace {

HANDLE AsHandle(std::intptr_t handle) noexcept {
    return reinterpret_cast<HANDLE>(handle); // NOLINT(*-reinterpret-cast,performance-no-int-to-ptr)
}

// ReadFile takes at most a DWORD at a time.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

} // namespace

TInputFile::TInputFile(TInputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(std::exchange(other.size_, 0)) {}

TInputFile& TInputFile::operator=(TInputFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

TInputFile::~TInputFile() {
    Close();
}

void TInputFile::Close() noexcept {
    if (handle_ != kNoHandle) {
        ::CloseHandle(AsHandle(handle_));
        handle_ = kNoHandle;
    }
}

TInputFile TInputFile::Open(const std::string& path, std::error_code& error) {
    const std::wstring wide = windows::Widen(path);
    // A device name opens the device in any folder; what the system says of it varies.
    if (windows::IsDeviceName(windows::FileNameOf(wide)) || wide.starts_with(L"\\\\.\\")) {
        error = TFileProblem::NotARegularFile;
        return {};
    }
    // Others may go on reading, writing, renaming or deleting the file while it is read, as on
    // POSIX. FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is named as one.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastSystemError();
        return {};
    }
    TInputFile file(reinterpret_cast<std::intptr_t>(handle), 0); // NOLINT(*-reinterpret-cast)
    // A device (NUL, CON, COM1) or a pipe is no file on a disk.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        error = TFileProblem::NotARegularFile;
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
        error = LastSystemError();
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = std::make_error_code(std::errc::is_a_directory);
        return {};
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) == 0) {
        error = LastSystemError();
        return {};
    }
    file.size_ = static_cast<std::uint64_t>(size.QuadPart);
    error.clear();
    return file;
}

std::size_t TInputFile::Read(char* buffer, std::size_t size, std::error_code& error) noexcept {
    DWORD count = 0;
    if (::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(size, kLargestRead)), &count, nullptr) == 0) {
        error = LastSystemError();
        return 0;
    }
    error.clear();
    return count;
}

std::size_t TInputFile::ReadAt(char* buffer, std::size_t size, std::uint64_t offset, std::error_code& error) noexcept {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
    DWORD count = 0;
    if (::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(size, kLargestRead)), &count, &at) == 0) {
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            error.clear();
            return 0;
        }
        error = LastSystemError();
        return 0;
    }
    error.clear();
    return count;
}

} // namespace veltron
