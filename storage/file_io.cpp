#include "file_io.h"

#include "storage_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veltron {
namespace {

std::string WithReason(std::string message, const std::error_code& reason) {
    if (reason) {
        message += '\n';
        message += reason.message();
    }
    return message;
}

std::error_code LastError() {
    return {errno, std::system_category()};
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, const std::error_code& reason) {
    throw TStorageError(WithReason("Cannot open file " + path, reason));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::error_code& reason) {
    throw TStorageError(WithReason("Cannot create file " + path, reason));
}

class TDescriptor {
public:
    explicit TDescriptor(int fd) noexcept : fd_(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&&) = delete;
    TDescriptor& operator=(TDescriptor&&) = delete;
    ~TDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int Get() const noexcept { return fd_; }

private:
    int fd_;
};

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
            throw TStorageError(WithReason("Stream read error", LastError()));
        }
        if (count == 0) {
            return size;
        }
        size += static_cast<std::size_t>(count);
    }
}

// Writes into an open file descriptor; Flush is fsync when asked for.
class TFileSink final : public TOutputSink {
public:
    TFileSink(int fd, bool sync) noexcept : fd_(fd), sync_(sync) {}
    TFileSink(const TFileSink&) = delete;
    TFileSink& operator=(const TFileSink&) = delete;
    TFileSink(TFileSink&&) = delete;
    TFileSink& operator=(TFileSink&&) = delete;
    ~TFileSink() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    std::error_code Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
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
        if (!sync_) {
            return {};
        }
        while (::fsync(fd_) != 0) {
            if (errno != EINTR) {
                return LastError();
            }
        }
        return {};
    }

    std::error_code Close() override {
        const int fd = fd_;
        fd_ = -1;
        // Linux releases the descriptor even when close reports EINTR, so it is never retried.
        if (::close(fd) != 0 && errno != EINTR) {
            return LastError();
        }
        return {};
    }

private:
    int fd_;
    bool sync_;
};

// A temporary file beside the target, removed again unless it was renamed over the target.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& folder) {
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + ".veltron-" + std::to_string(random() % 1000000000U) + ".tmp";
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            error_ = LastError();
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    TTemporaryFile(TTemporaryFile&&) = delete;
    TTemporaryFile& operator=(TTemporaryFile&&) = delete;
    ~TTemporaryFile() {
        if (!renamed_ && fd_ >= 0) {
            ::unlink(path_.c_str());
        }
    }

    [[nodiscard]] const std::error_code& Error() const noexcept { return error_; }
    // The open descriptor; whoever writes the file closes it.
    [[nodiscard]] int Descriptor() const noexcept { return fd_; }

    std::error_code RenameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return LastError();
        }
        renamed_ = true;
        return {};
    }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
    std::error_code error_;
};

// The folder part of a path, with its trailing "/", or "" for a name in the current folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A save through a symbolic link replaces the file that the link points to, not the link.
std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

void SyncFolder(const std::string& folder) {
    const TDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        ::fsync(dir.Get());
    }
}

} // namespace

TFileImage ReadWholeFile(const std::string& path, std::size_t spareBytes) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below anyway.
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
        throw TStorageError("Cannot open file " + path + "\nNot a regular file");
    }
    // One byte more than the size, so that the end of the file is seen without growing the buffer.
    const auto capacity = static_cast<std::size_t>(info.st_size) + 1;
    TByteBuffer data = NewByteBuffer(capacity + spareBytes);
    const std::size_t size = ReadAll(file.Get(), data, capacity, spareBytes);
    return {std::move(data), size};
}

void ReplaceFile(const std::string& target, const TContentWriter& write, const TReplaceOptions& options) {
    const std::string destination = ResolveLink(target);
    struct stat existing {};
    const bool exists = ::stat(destination.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        ThrowCannotCreate(target, std::make_error_code(std::errc::is_a_directory));
    }
    // A file that may not be written to is not replaced behind its owner's back.
    if (exists && ::access(destination.c_str(), W_OK) != 0) {
        ThrowCannotCreate(target, LastError());
    }

    const std::string folder = FolderOf(destination);
    TTemporaryFile temporary(folder);
    if (temporary.Error()) {
        ThrowCannotCreate(target, temporary.Error());
    }
    if (exists) {
        ::fchmod(temporary.Descriptor(), existing.st_mode & 07777);
    }
    std::unique_ptr<TOutputSink> sink = std::make_unique<TFileSink>(temporary.Descriptor(), options.Sync);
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
        throw TStorageError(WithReason("Stream write error", failure));
    }
    if (const std::error_code renameFailure = temporary.RenameTo(destination)) {
        ThrowCannotCreate(target, renameFailure);
    }
    if (options.Sync) {
        SyncFolder(folder);
    }
}

} // namespace veltron

namespace veltron {

void ReplaceFile(const std::string& target, std::string_view bytes, const TReplaceOptions& options) {
    ReplaceFile(
        target, [bytes](TOutputSink& sink) { return sink.Write(bytes); }, options);
}

} // namespace veltron
