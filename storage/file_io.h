// Whole-file reading and the safe replacement of a file: a save writes a private temporary file
// beside the target and renames it over the target only once every byte is written, the file has
// its final owner and mode, and it is flushed and closed.
#pragma once

#include "core/record_bytes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace veltron {

// Where a save's bytes go. Each step reports its failure as an error code (empty when it worked).
class TOutputSink {
public:
    TOutputSink() = default;
    TOutputSink(const TOutputSink&) = delete;
    TOutputSink& operator=(const TOutputSink&) = delete;
    TOutputSink(TOutputSink&&) = delete;
    TOutputSink& operator=(TOutputSink&&) = delete;
    virtual ~TOutputSink() = default;

    virtual std::error_code Write(std::string_view bytes) = 0;
    // Called once every byte is written: the file takes its final owner and mode, and its bytes are
    // made durable.
    virtual std::error_code Flush() = 0;
    // Releases the sink; called once, after a failed Write or Flush too. A sink destroyed without
    // it (when writing the content threw) releases itself.
    virtual std::error_code Close() = 0;
};

// Lets a test put a sink of its own in front of the temporary file's sink.
using TSinkWrapper = std::function<std::unique_ptr<TOutputSink>(std::unique_ptr<TOutputSink> fileSink)>;

struct TReplaceOptions {
    // fsync the temporary file before the rename, so that a power loss right after a save leaves
    // either the old file or the complete new one.
    bool Sync = true;
    TSinkWrapper WrapSink;
};

// The bytes of a whole file, read in one go.
class TFileImage {
public:
    TFileImage() = default;
    TFileImage(TByteBuffer data, std::size_t size) noexcept : data_(std::move(data)), size_(size) {}

    [[nodiscard]] std::string_view Bytes() const noexcept { return {data_.get(), size_}; }
    // Hands the buffer over to whoever keeps the bytes; the image is then empty.
    [[nodiscard]] TByteBuffer TakeBuffer() && noexcept {
        size_ = 0;
        return std::move(data_);
    }

private:
    TByteBuffer data_;
    std::size_t size_ = 0;
};

// The whole content of the regular file at path, in a buffer with at least spareBytes more bytes
// after it. Throws TStorageError: "Cannot open file <path>" when it cannot be opened or is no
// regular file, "Stream read error" when reading fails.
TFileImage ReadWholeFile(const std::string& path, std::size_t spareBytes = 0);

// The same, mapped instead of read where the process ends on a fault in a mapped file (see
// EndProcessOnMappedFileFault) and the file is big enough for a mapping to pay: the buffer is then
// the mapping, private to this process, which another program cutting the file short ends with
// faultMessage.
TFileImage MapWholeFile(const std::string& path, std::size_t spareBytes, std::string_view faultMessage);

// The path with its extension forced to ext (".tem", ".dic"): the part from the last "." is
// replaced when that "." comes after the last "/", "\" and ":"; otherwise ext is appended. The same
// on every system, so that a name means the same file name everywhere.
std::string ForceExtension(const std::string& path, std::string_view ext);

// The path that a save of a file with extension ext writes: ForceExtension's result. Throws
// TStorageError "Cannot create file <forced path>" when that leaves no name before the extension,
// as for "", "/", "folder/" or "." (and "folder\", "C:" on Windows).
std::string SavePath(const std::string& path, std::string_view ext);

// Writes a file's whole content into the sink, in one or more writes; returns the first failure.
using TContentWriter = std::function<std::error_code(TOutputSink& sink)>;

// Replaces the file at target with what write puts into its sink, or leaves it exactly as it was.
// The target must be a regular file or a new name (see platform/file_replacement.h for what is
// refused on each system, links included). The new file keeps the replaced file's mode, and as root
// its owner and group (its attributes on Windows). Throws TStorageError: "Cannot create file
// <target>" with the reason on a second line when the target is refused, the temporary file cannot
// be made or the target cannot be replaced, "Stream write error" when a write, flush or close
// fails (a full disk, the file size limit), or whatever write throws; no temporary file is left
// behind in any case, nor when a signal or console event ends the process during the save.
void ReplaceFile(const std::string& target, const TContentWriter& write, const TReplaceOptions& options = {});
void ReplaceFile(const std::string& target, std::string_view bytes, const TReplaceOptions& options = {});

} // namespace veltron
