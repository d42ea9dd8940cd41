#include "platform/folder.h"

#include "platform/system_error.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace veltron {
namespace {

struct TFolderCloser {
    void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};

bool EntryIsFolder(DIR* folder, const dirent& entry) noexcept {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) {
        return entry.d_type == DT_DIR;
    }
    struct stat info {};
    return ::fstatat(::dirfd(folder), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool IsFolder(const std::string& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<TFolderEntry> ListFolder(const std::string& path, std::error_code& error) {
    const std::unique_ptr<DIR, TFolderCloser> folder(::opendir(path.c_str()));
    if (folder == nullptr) {
        error = LastSystemError();
        return {};
    }
    std::vector<TFolderEntry> entries;
    for (;;) {
        errno = 0;
        // Only calls on the same stream race, and this one is the call's own.
        const dirent* entry = ::readdir(folder.get()); // NOLINT(concurrency-mt-unsafe)
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            entries.push_back({std::string(name), EntryIsFolder(folder.get(), *entry)});
        }
    }
    if (errno != 0) {
        error = LastSystemError();
        return {};
    }
    error.clear();
    return entries;
}

void RemoveFile(const std::string& path, std::error_code& error) noexcept {
    if (::unlink(path.c_str()) != 0) {
        error = LastSystemError();
    }
}

// A new link then the old one removed: link refuses a name that exists, where rename would replace
// it. A file system without links (FAT) is left to rename after a look for the name.
void RenameFile(const std::string& from, const std::string& to, std::error_code& error) noexcept {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0) {
            error = LastSystemError();
        }
        return;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV) {
        error = LastSystemError();
        return;
    }
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        error = std::make_error_code(std::errc::file_exists);
        return;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = LastSystemError();
    }
}

} // namespace veltron
