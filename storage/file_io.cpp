#include "storage/file_io.h"

#include "platform/mapped_file.h"
#include "storage/internal/descriptor.h"
#include "storage/internal/interrupt_cleanup.h"
#include "storage/internal/save_target.h"
#include "storage/storage_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veltron {
namespace {

std::error_code LastError() {
    return LastSystemError();
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, const std::error_code& reason) {
    throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot open file " + path, reason);
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::error_code& reason) {
    throw TStorageError(TStorageErrorKind::CannotCreate, "Cannot create file " + path, reason);
}

// Reads until the end of the file, whatever its size was when it was opened, into a buffer that
// keeps `spare` bytes beyond its `capacity`.
std::size_t ReadAll(int fd, TByteBuffer& data, std::size_t capacity, std::size_t spare) {
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t grown = capacity == 0 ? 4096 : capacity * 2;
            TByteBuffer bigger = NewByteBuffer(grown + spare);
            std::memcpy(bigger.get(), data.get(), size);
            data = std::move(bigger);
            capacity = grown;
        }
        const ssize_t count = ::read(fd, data.get() + size, capacity - size);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw TStorageError(TStorageErrorKind::CannotRead, "Stream read error", LastError());
        }
        if (count == 0) {
            return size;
        }
        size += static_cast<std::size_t>(count);
    }
}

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
// gets the mode that the umask gives new files. Root keeps the replaced file's owner and group; another user keeps its
// group where a member of it. The permissions of a group or owner that could not be kept are not handed to the new
// ones.
std::error_code ApplyOwnership(int fd, const std::optional<struct stat>& replaced) {
    if (!replaced) {
        const std::optional<mode_t> umask = CurrentUmask();
        return umask && ::fchmod(fd, 0666 & ~*umask) != 0 ? LastError() : std::error_code();
    }
    if (::geteuid() == 0) {
        static_cast<void>(::fchown(fd, replaced->st_uid, replaced->st_gid));
    } else {
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid));
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return LastError();
    }
    mode_t mode = replaced->st_mode & 07777;
    if (now.st_gid != replaced->st_gid) {
        mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    }
    if (now.st_uid != replaced->st_uid) {
        mode &= ~static_cast<mode_t>(S_ISUID);
    }
    return ::fchmod(fd, mode) != 0 ? LastError() : std::error_code();
}

// Writes into the temporary file, which it owns. The file is private while it is written: Flush
// gives it its final owner and mode once every byte is in, then makes it durable when asked to.
class TFileSink final : public TOutputSink {
public:
    TFileSink(TDescriptor file, std::optional<struct stat> replaced, bool sync) noexcept
        : file_(std::move(file)), replaced_(replaced), sync_(sync) {}

    std::error_code Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t count = ::write(file_.Get(), bytes.data(), bytes.size());
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            if (count == 0) {
                return std::make_error_code(std::errc::io_error);
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return {};
    }

    std::error_code Flush() override {
        if (const std::error_code failure = ApplyOwnership(file_.Get(), replaced_)) {
            return failure;
        }
        while (sync_ && ::fsync(file_.Get()) != 0) {
            if (errno != EINTR) {
                return LastError();
            }
        }
        return {};
    }

    std::error_code Close() override { return file_.Close(); }

private:
    TDescriptor file_;
    std::optional<struct stat> replaced_;
    bool sync_;
};

// A temporary file, readable and writable by its owner only, in the target's folder; removed again
// unless it was renamed over the target, also when a signal ends the process in the middle.
class TTemporaryFile {
public:
    explicit TTemporaryFile(int folder) : folder_(folder) {
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        const TInterruptsHeld held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = ".veltron-" + std::to_string(random() % 1000000000U) + ".tmp";
            file_ = TDescriptor(
                ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (file_.Valid() || errno != EEXIST) {
                break;
            }
        }
        if (!file_.Valid()) {
            error_ = LastError();
            return;
        }
        created_ = true;
        cleanup_.Arm(folder_, name_);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    TTemporaryFile(TTemporaryFile&&) = delete;
    TTemporaryFile& operator=(TTemporaryFile&&) = delete;
    ~TTemporaryFile() {
        const TInterruptsHeld held;
        if (created_ && !cleanup_.Removed()) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
        cleanup_.Disarm();
    }

    [[nodiscard]] const std::error_code& Error() const noexcept { return error_; }
    // The open file, for the sink that writes it.
    [[nodiscard]] TDescriptor TakeDescriptor() noexcept { return std::move(file_); }

    std::error_code RenameTo(const std::string& name) {
        const TInterruptsHeld held;
        if (cleanup_.Removed()) {
            return std::make_error_code(std::errc::interrupted);
        }
        if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) {
            return LastError();
        }
        created_ = false;
        cleanup_.Disarm();
        return {};
    }

private:
    int folder_;
    std::string name_;
    TDescriptor file_;
    TRemoveOnInterrupt cleanup_;
    bool created_ = false;
    std::error_code error_;
};

void SyncFolder(int folder) {
    const TDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.Valid()) {
        ::fsync(opened.Get());
    }
}

} // namespace

namespace {

// Files from this size on are mapped where mapping is allowed; a smaller one is read faster.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

// The open regular file at path and its size when opened.
std::pair<TDescriptor, std::size_t> OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below anyway.
    TDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        ThrowCannotOpen(path, LastError());
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        ThrowCannotOpen(path, LastError());
    }
    if (S_ISDIR(info.st_mode)) {
        ThrowCannotOpen(path, std::make_error_code(std::errc::is_a_directory));
    }
    if (!S_ISREG(info.st_mode)) {
        ThrowCannotOpen(path, TFileProblem::NotARegularFile);
    }
    return {std::move(file), static_cast<std::size_t>(info.st_size)};
}

TFileImage ReadOpenFile(const TDescriptor& file, std::size_t size, std::size_t spareBytes) {
    // One byte more than the size, so that the end of the file is seen without growing the buffer.
    const std::size_t capacity = size + 1;
    TByteBuffer data = NewByteBuffer(capacity + spareBytes);
    const std::size_t read = ReadAll(file.Get(), data, capacity, spareBytes);
    return {std::move(data), read};
}

} // namespace

TFileImage ReadWholeFile(const std::string& path, std::size_t spareBytes) {
    const auto [file, size] = OpenRegularFile(path);
    return ReadOpenFile(file, size, spareBytes);
}

TFileImage MapWholeFile(const std::string& path, std::size_t spareBytes, std::string_view faultMessage) {
    const auto [file, size] = OpenRegularFile(path);
    if (size >= kMapFrom) {
        if (const std::optional<TMappedBytes> mapped = MapFile(file.Get(), size, spareBytes, faultMessage)) {
            return {MappedFileBuffer(mapped->Bytes, mapped->Mapped), mapped->Size};
        }
    }
    return ReadOpenFile(file, size, spareBytes);
}

std::string ForceExtension(const std::string& path, std::string_view ext) {
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\:");
    const bool replace = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string result = replace ? path.substr(0, dot) : path;
    result += ext;
    return result;
}

std::string SavePath(const std::string& path, std::string_view ext) {
    std::string forced = ForceExtension(path, ext);
    const std::size_t slash = forced.rfind('/');
    if (std::string_view(forced).substr(slash == std::string::npos ? 0 : slash + 1) == ext) {
        ThrowCannotCreate(forced, TFileProblem::EmptyName);
    }
    return forced;
}

void ReplaceFile(const std::string& target, const TContentWriter& write, const TReplaceOptions& options) {
    TSaveTarget destination = FindSaveTarget(target);
    TTemporaryFile temporary(destination.Folder.Get());
    if (temporary.Error()) {
        ThrowCannotCreate(target, temporary.Error());
    }
    std::unique_ptr<TOutputSink> sink =
        std::make_unique<TFileSink>(temporary.TakeDescriptor(), destination.Replaced, options.Sync);
    if (options.WrapSink) {
        sink = options.WrapSink(std::move(sink));
    }
    std::error_code failure = write(*sink);
    if (!failure) {
        failure = sink->Flush();
    }
    const std::error_code closeFailure = sink->Close();
    if (!failure) {
        failure = closeFailure;
    }
    if (failure) {
        throw TStorageError(TStorageErrorKind::CannotWrite, "Stream write error", failure);
    }
    if (const std::error_code renameFailure = temporary.RenameTo(destination.Name)) {
        ThrowCannotCreate(target, renameFailure);
    }
    if (options.Sync) {
        SyncFolder(destination.Folder.Get());
    }
}

} // namespace veltron

namespace veltron {

void ReplaceFile(const std::string& target, std::string_view bytes, const TReplaceOptions& options) {
    ReplaceFile(
        target, [bytes](TOutputSink& sink) { return sink.Write(bytes); }, options);
}

} // namespace veltron
