#include "platform/file_replacement.h"

#include "platform/posix/descriptor.h"
#include "platform/posix/interrupt_cleanup.h"
#include "platform/posix/save_walk.h"
#include "platform/save_steps.h"
#include "platform/system_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veltron {
namespace {

using posix::TDescriptor;
using posix::TInterruptsHeld;
using posix::TRemoveOnInterrupt;

// The umask without changing it (which would race with other threads): from /proc. When it cannot
// be read the file stays private.
std::optional<mode_t> CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            return end == line.c_str() + 6 ? std::nullopt : std::optional<mode_t>(static_cast<mode_t>(mask & 0777));
        }
    }
    return std::nullopt;
}

// The owner, group and mode that a finished file takes over from the file it replaces; a new file
// gets the mode that the umask gives new files. Root keeps the replaced file's owner and group;
// another user keeps its group where a member of it. The permissions of a group or owner that
// could not be kept are not handed to the new ones.
std::error_code ApplyOwnership(int fd, const std::optional<struct stat>& replaced) {
    if (!replaced) {
        const std::optional<mode_t> umask = CurrentUmask();
        return umask && ::fchmod(fd, 0666 & ~*umask) != 0 ? LastSystemError() : std::error_code();
    }
    if (::geteuid() == 0) {
        static_cast<void>(::fchown(fd, replaced->st_uid, replaced->st_gid));
    } else {
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid));
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return LastSystemError();
    }
    mode_t mode = replaced->st_mode & 07777;
    if (now.st_gid != replaced->st_gid) {
        mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    }
    if (now.st_uid != replaced->st_uid) {
        mode &= ~static_cast<mode_t>(S_ISUID);
    }
    return ::fchmod(fd, mode) != 0 ? LastSystemError() : std::error_code();
}

void SyncFolder(int folder) {
    const TDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.Valid() && ::fsync(opened.Get()) == 0) {
        NoteSaveStep(TSaveStep::FlushFolder);
    }
}

} // namespace

// A temporary file, readable and writable by its owner only, in the target's folder; removed
// again unless it was renamed over the target, also when a signal ends the process in the middle.
struct TFileReplacement::TState {
    posix::TSaveTarget Target;
    std::string Name;
    TDescriptor File;
    TRemoveOnInterrupt Cleanup;
    bool Created = false;

    std::error_code Create() {
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        const TInterruptsHeld held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            Name = ".veltron-" + std::to_string(random() % 1000000000U) + ".tmp";
            File = TDescriptor(::openat(Target.Folder.Get(), Name.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (File.Valid() || errno != EEXIST) {
                break;
            }
        }
        if (!File.Valid()) {
            return NewFileRefusal(LastSystemError());
        }
        Created = true;
        Cleanup.Arm(Target.Folder.Get(), Name);
        return {};
    }

    void Remove() noexcept {
        const TInterruptsHeld held;
        if (Created && !Cleanup.Removed()) {
            ::unlinkat(Target.Folder.Get(), Name.c_str(), 0);
        }
        Created = false;
        Cleanup.Disarm();
    }
};

TFileReplacement::TFileReplacement(std::unique_ptr<TState> state) noexcept : state_(std::move(state)) {}
TFileReplacement::TFileReplacement(TFileReplacement&&) noexcept = default;
TFileReplacement& TFileReplacement::operator=(TFileReplacement&&) noexcept = default;

TFileReplacement::~TFileReplacement() {
    if (state_) {
        state_->File.Close();
        state_->Remove();
    }
}

TFileReplacement TFileReplacement::Begin(const std::string& path, std::error_code& error) {
    auto state = std::make_unique<TState>();
    error = posix::FindSaveTarget(path, state->Target);
    if (!error) {
        error = state->Create();
    }
    return TFileReplacement(std::move(state));
}

std::error_code TFileReplacement::Write(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t count = ::write(state_->File.Get(), bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastSystemError();
        }
        if (count == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        NoteSaveStep(TSaveStep::Write);
    }
    return {};
}

std::error_code TFileReplacement::Finish(bool sync) {
    if (const std::error_code failure = ApplyOwnership(state_->File.Get(), state_->Target.Replaced)) {
        return failure;
    }
    while (sync && ::fsync(state_->File.Get()) != 0) {
        if (errno != EINTR) {
            return LastSystemError();
        }
    }
    if (sync) {
        NoteSaveStep(TSaveStep::FlushFile);
    }
    return {};
}

std::error_code TFileReplacement::Close() noexcept {
    return state_->File.Close();
}

std::error_code TFileReplacement::Commit(bool sync) noexcept {
    TState& state = *state_;
    {
        const TInterruptsHeld held;
        if (state.Cleanup.Removed()) {
            return std::make_error_code(std::errc::interrupted);
        }
        const int folder = state.Target.Folder.Get();
        if (::renameat(folder, state.Name.c_str(), folder, state.Target.Name.c_str()) != 0) {
            return LastSystemError();
        }
        state.Created = false;
        state.Cleanup.Disarm();
    }
    NoteSaveStep(TSaveStep::Rename);
    if (sync) {
        SyncFolder(state.Target.Folder.Get());
    }
    return {};
}

} // namespace veltron
