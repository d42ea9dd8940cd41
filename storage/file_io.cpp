/*
 * Loads whole files into buffers with spare bytes at the end, and saves by filling a temporary
 * file that then takes the target's place. Loading opens the file once and either maps it or reads
 * it to its end through that same handle. Saving keeps a fixed order: the content writer, Flush,
 * Close, then Commit, and a failure at one step keeps the later ones from running, except Close.
 * Errors met here leave as TStorageError, while an exception from the content writer passes
 * through as it is.
 */
#include "storage/file_io.h"

#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/mapped_file.h"
#include "platform/path.h"
#include "storage/storage_error.h"

#include <cstring>
#include <optional>

namespace veltron {
namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path, const std::error_code& reason) {
    throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot open file " + path, reason);
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::error_code& reason) {
    throw TStorageError(TStorageErrorKind::CannotCreate, "Cannot create file " + path, reason);
}

// Reads until the end of the file, whatever its size was when it was opened, into a buffer that
// keeps `spare` bytes beyond its `capacity`.
std::size_t ReadAll(TInputFile& file, TByteBuffer& data, std::size_t capacity, std::size_t spare) {
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            // The file has grown since its size was taken. A file of 100 bytes at opening starts
            // with capacity 101, then gets 202 and 404. The bytes are copied before the old buffer
            // is replaced, and the spare bytes are added anew each time.
            const std::size_t grown = capacity == 0 ? 4096 : capacity * 2;
            TByteBuffer bigger = NewByteBuffer(grown + spare);
            std::memcpy(bigger.get(), data.get(), size);
            data = std::move(bigger);
            capacity = grown;
        }
        std::error_code failure;
        const std::size_t count = file.Read(data.get() + size, capacity - size, failure);
        if (failure) {
            throw TStorageError(TStorageErrorKind::CannotRead, "Stream read error", failure);
        }
        // A count of 0 means the end of the file only because a full buffer was enlarged above, so
        // the request is never for 0 bytes.
        if (count == 0) {
            return size;
        }
        size += count;
    }
}

// Writes into the temporary file of a replacement: Flush gives it its final owner and mode once
// every byte is in, then makes it durable when asked to.
class TFileSink final : public TOutputSink {
public:
    TFileSink(TFileReplacement& replacement, bool sync) noexcept : replacement_(replacement), sync_(sync) {}

    std::error_code Write(std::string_view bytes) override { return replacement_.Write(bytes); }
    std::error_code Flush() override { return replacement_.Finish(sync_); }
    std::error_code Close() override { return replacement_.Close(); }

private:
    TFileReplacement& replacement_;
    bool sync_;
};

} // namespace

namespace {

// Files from this size on are mapped where mapping is allowed; a smaller one is read faster.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

TInputFile OpenRegularFile(const std::string& path) {
    std::error_code failure;
    TInputFile file = TInputFile::Open(path, failure);
    if (failure) {
        ThrowCannotOpen(path, failure);
    }
    return file;
}

TFileImage ReadOpenFile(TInputFile& file, std::size_t spareBytes) {
    // One byte more than the size, so that the end of the file is seen without growing the buffer.
    const auto capacity = static_cast<std::size_t>(file.Size()) + 1;
    // ReadAll gets the capacity without the spare bytes, so file content never runs into them.
    TByteBuffer data = NewByteBuffer(capacity + spareBytes);
    const std::size_t read = ReadAll(file, data, capacity, spareBytes);
    return {std::move(data), read};
}

} // namespace

TFileImage ReadWholeFile(const std::string& path, std::size_t spareBytes) {
    TInputFile file = OpenRegularFile(path);
    return ReadOpenFile(file, spareBytes);
}

TFileImage MapWholeFile(const std::string& path, std::size_t spareBytes, std::string_view faultMessage) {
    TInputFile file = OpenRegularFile(path);
    const auto size = static_cast<std::size_t>(file.Size());
    if (size >= kMapFrom) {
        // No mapping is not an error: the file is then read below like a small one.
        if (const std::optional<TMappedBytes> mapped = MapFile(file.NativeHandle(), size, spareBytes, faultMessage)) {
            // The buffer takes over the mapping, which stays valid after the file handle is
            // closed. The size comes from the mapping, not from the earlier query.
            return {MappedFileBuffer(mapped->Bytes, mapped->Mapped), mapped->Size};
        }
    }
    return ReadOpenFile(file, spareBytes);
}

std::string ForceExtension(const std::string& path, std::string_view ext) {
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\:");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // Without this case "a/.." would lose only its last dot and become "a/..dic", a real file
    // name. It gives "a/.dic" instead, which SavePath refuses.
    if (std::string_view(path).substr(nameStart) == "..") {
        return path.substr(0, nameStart) + std::string(ext); // the parent folder, like ".", names no file
    }
    // "words.old.txt" becomes "words.old.dic", but "dir.v1/words" becomes "dir.v1/words.dic",
    // since its only dot belongs to the folder.
    const bool replace = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string result = replace ? path.substr(0, dot) : path;
    result += ext;
    return result;
}

std::string SavePath(const std::string& path, std::string_view ext) {
    std::string forced = ForceExtension(path, ext);
    // A name whose only dot comes first is refused too: ".words" is all extension, so it is forced
    // to ".dic".
    if (FileNameOf(forced) == ext) {
        ThrowCannotCreate(forced, TFileProblem::EmptyName);
    }
    return forced;
}

void ReplaceFile(const std::string& target, const TContentWriter& write, const TReplaceOptions& options) {
    std::error_code refused;
    // Declared before the sink, which holds a reference to it: on leaving, the sink is destroyed
    // first.
    TFileReplacement replacement = TFileReplacement::Begin(target, refused);
    if (refused) {
        ThrowCannotCreate(target, refused);
    }
    std::unique_ptr<TOutputSink> sink = std::make_unique<TFileSink>(replacement, options.Sync);
    if (options.WrapSink) {
        sink = options.WrapSink(std::move(sink));
    }
    // If this throws, Flush, Close and Commit are all skipped, and the destructors of the sink and
    // the replacement clean up.
    std::error_code failure = write(*sink);
    if (!failure) {
        failure = sink->Flush();
    }
    // Close runs after a failure too, but its own error counts only when nothing failed earlier,
    // so the first cause is the one reported.
    const std::error_code closeFailure = sink->Close();
    if (!failure) {
        failure = closeFailure;
    }
    if (failure) {
        throw TStorageError(TStorageErrorKind::CannotWrite, "Stream write error", failure);
    }
    // Reached only with the content complete and the file closed. A failure here is reported as
    // one of creating the target, not of writing.
    if (const std::error_code swapFailure = replacement.Commit(options.Sync)) {
        ThrowCannotCreate(target, swapFailure);
    }
}

} // namespace veltron

namespace veltron {

// The view is not copied: bytes must stay valid for the length of the call, and the writer is not
// kept after it.
void ReplaceFile(const std::string& target, std::string_view bytes, const TReplaceOptions& options) {
    ReplaceFile(
        target, [bytes](TOutputSink& sink) { return sink.Write(bytes); }, options);
}

} // namespace veltron
