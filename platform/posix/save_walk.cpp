#include "platform/posix/save_walk.h"

#include "platform/system_error.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace veltron::posix {
namespace {

// As many links as the kernel follows in one path before it reports a loop.
constexpr int kMaxLinks = 40;

// The non-empty names between the slashes; a path ending in "/" names a folder, so its last name is ".".
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> names;
    std::size_t begin = 0;
    while (begin < path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > begin) {
            names.push_back(path.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    if (!path.empty() && path.back() == '/') {
        names.emplace_back(".");
    }
    return names;
}

TDescriptor OpenFolder(int parent, const char* name) {
    return TDescriptor(::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The kernel's rule (fs.protected_symlinks), applied whether or not the kernel applies it itself.
bool MayFollow(int folder, const struct stat& link) {
    struct stat folderInfo {};
    if (::fstat(folder, &folderInfo) != 0) {
        return false;
    }
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folderInfo.st_mode & kShared) != kShared || link.st_uid == ::geteuid() || link.st_uid == folderInfo.st_uid;
}

std::error_code ReadLink(int folder, const std::string& name, std::string& target) {
    target.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) {
        return LastSystemError();
    }
    if (length == 0 || static_cast<std::size_t>(length) == target.size()) {
        return std::make_error_code(std::errc::filename_too_long);
    }
    target.resize(static_cast<std::size_t>(length));
    return {};
}

class TWalk {
public:
    explicit TWalk(const std::string& path) : path_(path), pending_(Components(path)) {}

    std::error_code Run(TSaveTarget& target) {
        if (path_.empty() || path_.back() == '/') {
            return TFileProblem::EmptyName;
        }
        folder_ = OpenFolder(AT_FDCWD, path_.front() == '/' ? "/" : ".");
        for (;;) {
            if (!folder_.Valid()) {
                return LastSystemError();
            }
            std::string name = std::move(pending_.front());
            pending_.pop_front();
            struct stat info {};
            if (::fstatat(folder_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT && finalNameFromLink_) {
                    return TFileProblem::DanglingLink;
                }
                if (errno == ENOENT && pending_.empty()) {
                    target = {std::move(folder_), std::move(name), std::nullopt};
                    return {};
                }
                return LastSystemError();
            }
            if (S_ISLNK(info.st_mode)) {
                if (const std::error_code refused = Follow(name, info)) {
                    return refused;
                }
            } else if (pending_.empty()) {
                return Existing(std::move(name), info, target);
            } else if (!S_ISDIR(info.st_mode)) {
                return std::make_error_code(std::errc::not_a_directory);
            } else {
                folder_ = OpenFolder(folder_.Get(), name.c_str());
            }
        }
    }

private:
    std::error_code Follow(const std::string& name, const struct stat& link) {
        if (++links_ > kMaxLinks) {
            return TFileProblem::LinkLoop;
        }
        if (!MayFollow(folder_.Get(), link)) {
            return TFileProblem::LinkNotFollowed;
        }
        std::string target;
        if (const std::error_code failure = ReadLink(folder_.Get(), name, target)) {
            return failure;
        }
        finalNameFromLink_ = finalNameFromLink_ || pending_.empty();
        std::deque<std::string> names = Components(target);
        pending_.insert(pending_.begin(), names.begin(), names.end());
        if (target.front() == '/') {
            folder_ = OpenFolder(AT_FDCWD, "/");
            if (pending_.empty()) {
                pending_.emplace_back(".");
            }
        }
        return {};
    }

    std::error_code Existing(std::string name, const struct stat& info, TSaveTarget& target) {
        if (S_ISDIR(info.st_mode)) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        if (!S_ISREG(info.st_mode)) {
            return TFileProblem::NotARegularFile;
        }
        // A file that may not be written to is not replaced behind its owner's back.
        if (::faccessat(folder_.Get(), name.c_str(), W_OK, 0) != 0) {
            return LastSystemError();
        }
        target = {std::move(folder_), std::move(name), info};
        return {};
    }

    const std::string& path_;
    std::deque<std::string> pending_;
    TDescriptor folder_;
    int links_ = 0;
    bool finalNameFromLink_ = false;
};

} // namespace

std::error_code FindSaveTarget(const std::string& path, TSaveTarget& target) {
    return TWalk(path).Run(target);
}

} // namespace veltron::posix
