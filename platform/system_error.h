// Why a file operation failed, in terms that are the same on every system, beside the system's own
// error code and words.
#pragma once

#include <system_error>
#include <type_traits>

namespace veltron {

// The reason behind a failure, as tests and translated messages see it.
enum class TErrorReason {
    None,            // no system failure behind it (a damaged file, a model the format cannot hold)
    NotFound,        // no such file or folder
    AccessDenied,    // not allowed
    NotARegularFile, // a named pipe, a device, a device name such as NUL or CON
    IsAFolder,
    NotAFolder,   // a name on the way is no folder
    NoSpace,      // the disk or the quota is full
    FileTooLarge, // beyond the largest file allowed (ulimit -f, the file system's limit)
    ReadOnly,     // a read-only file system or a read-only file
    NameInvalid,  // an empty name, a name the file system does not take
    NameTooLong,
    LinkLoop,          // symbolic links that lead round in a circle
    DanglingLink,      // a symbolic link to nothing
    LinkNotFollowed,   // a link that a save does not follow (another user's, or one that leads elsewhere)
    FolderNotWritable, // the folder takes no new file (a save's temporary file), whatever its files allow
    Interrupted,       // a signal or console event ended the operation
    Other,
};

// Failures that the layer finds itself rather than the system reporting them.
enum class TFileProblem {
    NotARegularFile = 1,
    EmptyName,
    DanglingLink,
    LinkLoop,
    LinkNotFollowed,
    ReparsePoint,         // Windows: a symbolic link or junction, which leads elsewhere
    ReadOnlyFile,         // Windows: the file has the read-only attribute
    FolderRefusesNewFile, // a save's temporary file is not allowed in the target's folder
};

// A new file refused in a folder: the folder, not a file, is the cause (a writable file in a
// read-only folder cannot be replaced by a save either).
std::error_code NewFileRefusal(const std::error_code& failure) noexcept;

const std::error_category& FileProblemCategory() noexcept;
std::error_code make_error_code(TFileProblem problem) noexcept; // NOLINT(readability-identifier-naming)

// The failure the system reported last on this thread (errno, or GetLastError on Windows).
std::error_code LastSystemError() noexcept;

// The reason for any error code the layer reports: the system's own and TFileProblem.
TErrorReason ReasonOf(const std::error_code& error) noexcept;

} // namespace veltron

template <> struct std::is_error_code_enum<veltron::TFileProblem> : std::true_type {};
