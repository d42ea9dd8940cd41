#include "platform/file_replacement.h"

#include "platform/save_steps.h"
#include "platform/system_error.h"
#include "platform/windows/console_cleanup.h"
#include "platform/windows/internal.h"
#include "platform/windows/windows_headers.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <random>

namespace veltron {
namespace {

// WriteFile takes at most a DWORD at a time.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The length of the drive or share a path starts with: "C:", "\\server\share", "\\?\C:".
std::size_t RootLength(const std::wstring& path) {
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
        IsSeparator(path[3])) {
        return 4 + RootLength(path.substr(4));
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t end = path.find_first_of(L"\\/", 2);
        end = end == std::wstring::npos ? path.size() : path.find_first_of(L"\\/", end + 1);
        return end == std::wstring::npos ? path.size() : end;
    }
    if (path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]) != 0) {
        return 2;
    }
    return 0;
}

// The target split into its folder (with the separator, or the bare drive "C:") and its name; the
// name checked for what the system would turn into something else.
std::error_code SplitTarget(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const std::size_t root = RootLength(path);
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t nameStart = std::max(root, separator == std::wstring::npos ? 0 : separator + 1);
    folder = path.substr(0, nameStart);
    name = path.substr(nameStart);
    if (name.empty()) {
        return TFileProblem::EmptyName;
    }
    // A ":" past the drive names a stream of a file; a trailing dot or space the system drops.
    if (name.find(L':') != std::wstring::npos || name.back() == L'.' || name.back() == L' ') {
        return std::make_error_code(std::errc::invalid_argument);
    }
    if (windows::IsDeviceName(name) || path.starts_with(L"\\\\.\\")) {
        return TFileProblem::NotARegularFile;
    }
    return {};
}

class THandle {
public:
    explicit THandle(HANDLE handle) noexcept : handle_(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle(THandle&&) = delete;
    THandle& operator=(THandle&&) = delete;
    ~THandle() {
        if (Valid()) {
            ::CloseHandle(handle_);
        }
    }
    [[nodiscard]] bool Valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE Get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

// The attributes a new file takes over from the one it replaces, as ReplaceFileW keeps them too.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Whether the target is a regular file to replace (exists, with its attributes), a new name, or
// refused.
std::error_code ExamineTarget(const std::wstring& target, bool& exists, DWORD& attributes) {
    exists = false;
    // The name itself, not what a link leads to; FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const THandle handle(::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid()) {
        const DWORD failure = ::GetLastError();
        return failure == ERROR_FILE_NOT_FOUND ? std::error_code() : LastSystemError();
    }
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK) {
        return TFileProblem::NotARegularFile;
    }
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (::GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &info, sizeof info) == 0) {
        return LastSystemError();
    }
    if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    // Symbolic links and junctions lead elsewhere; other reparse points (files kept in the cloud,
    // deduplicated files) are files in their place.
    if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (info.ReparseTag == IO_REPARSE_TAG_SYMLINK || info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
        return TFileProblem::ReparsePoint;
    }
    if ((info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return TFileProblem::ReadOnlyFile;
    }
    exists = true;
    attributes = info.FileAttributes & kKeptAttributes;
    return {};
}

} // namespace

struct TFileReplacement::TState {
    std::wstring Target;
    std::wstring Temporary;
    bool Replacing = false;
    DWORD ReplacedAttributes = 0;
    HANDLE File = INVALID_HANDLE_VALUE;
    windows::TRemoveOnConsoleEvent Cleanup;
    bool Created = false;

    // A new name in the target's folder; FILE_SHARE_DELETE lets the console handler delete it
    // while it is open.
    std::error_code Create(const std::wstring& folder) {
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        for (int attempt = 0; attempt < 100; ++attempt) {
            Temporary = folder + L".veltron-" + std::to_wstring(random() % 1000000000U) + L".tmp";
            File = ::CreateFileW(Temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (File != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
        if (File == INVALID_HANDLE_VALUE) {
            return NewFileRefusal(LastSystemError());
        }
        Created = true;
        Cleanup.Arm(Temporary);
        return {};
    }

    std::error_code CloseFile() noexcept {
        if (File == INVALID_HANDLE_VALUE) {
            return {};
        }
        const bool closed = ::CloseHandle(File) != 0;
        File = INVALID_HANDLE_VALUE;
        return closed ? std::error_code() : LastSystemError();
    }

    void Remove() noexcept {
        static_cast<void>(CloseFile());
        if (Cleanup.Disarm() && Created) {
            ::DeleteFileW(Temporary.c_str());
        }
        Created = false;
    }

    // ReplaceFileW keeps the replaced file's attributes, security and streams; a new file only needs
    // its name.
    std::error_code Swap() noexcept {
        if (Replacing && ::ReplaceFileW(Target.c_str(), Temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                        nullptr, nullptr) != 0) {
            return {};
        }
        if (Replacing && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            return LastSystemError();
        }
        if (::MoveFileExW(Temporary.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return {};
        }
        return LastSystemError();
    }
};

TFileReplacement::TFileReplacement(std::unique_ptr<TState> state) noexcept : state_(std::move(state)) {}
TFileReplacement::TFileReplacement(TFileReplacement&&) noexcept = default;
TFileReplacement& TFileReplacement::operator=(TFileReplacement&&) noexcept = default;

TFileReplacement::~TFileReplacement() {
    if (state_) {
        state_->Remove();
    }
}

TFileReplacement TFileReplacement::Begin(const std::string& path, std::error_code& error) {
    auto state = std::make_unique<TState>();
    state->Target = windows::Widen(path);
    std::wstring folder;
    std::wstring name;
    error = SplitTarget(state->Target, folder, name);
    if (!error) {
        error = ExamineTarget(state->Target, state->Replacing, state->ReplacedAttributes);
    }
    if (!error) {
        error = state->Create(folder);
    }
    return TFileReplacement(std::move(state));
}

std::error_code TFileReplacement::Write(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        DWORD count = 0;
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        if (::WriteFile(state_->File, bytes.data(), piece, &count, nullptr) == 0) {
            return LastSystemError();
        }
        if (count == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(count);
        NoteSaveStep(TSaveStep::Write);
    }
    return {};
}

std::error_code TFileReplacement::Finish(bool sync) {
    if (state_->Replacing) {
        FILE_BASIC_INFO info{};
        info.FileAttributes = state_->ReplacedAttributes == 0 ? FILE_ATTRIBUTE_NORMAL : state_->ReplacedAttributes;
        if (::SetFileInformationByHandle(state_->File, FileBasicInfo, &info, sizeof info) == 0) {
            return LastSystemError();
        }
    }
    if (sync && ::FlushFileBuffers(state_->File) == 0) {
        return LastSystemError();
    }
    if (sync) {
        NoteSaveStep(TSaveStep::FlushFile);
    }
    return {};
}

std::error_code TFileReplacement::Close() noexcept {
    return state_->CloseFile();
}

std::error_code TFileReplacement::Commit(bool /*sync*/) noexcept {
    TState& state = *state_;
    if (!state.Cleanup.BeginSwap()) {
        return std::make_error_code(std::errc::interrupted);
    }
    const std::error_code failure = state.Swap();
    state.Cleanup.EndSwap(!failure);
    if (!failure) {
        state.Created = false;
        NoteSaveStep(TSaveStep::Rename);
    }
    return failure;
}

} // namespace veltron
