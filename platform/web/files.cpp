// The web has no file system: vocabularies come in as bytes. Every file operation fails as one
// that the system does not support, so that a path given anyway gets a message, not a crash.
#include "platform/file_replacement.h"
#include "platform/folder.h"
#include "platform/input_file.h"
#include "platform/mapped_file.h"

#include <utility>

namespace veltron {
namespace {

std::error_code NoFileSystem() noexcept {
    return std::make_error_code(std::errc::function_not_supported);
}

} // namespace

TInputFile::TInputFile(TInputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(std::exchange(other.size_, 0)) {}

TInputFile& TInputFile::operator=(TInputFile&& other) noexcept {
    handle_ = std::exchange(other.handle_, kNoHandle);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

TInputFile::~TInputFile() = default;

void TInputFile::Close() noexcept {
    handle_ = kNoHandle;
}

TInputFile TInputFile::Open(const std::string& /*path*/, std::error_code& error) {
    error = NoFileSystem();
    return {};
}

std::size_t TInputFile::Read(char* /*buffer*/, std::size_t /*size*/, std::error_code& error) noexcept {
    error = NoFileSystem();
    return 0;
}

std::size_t TInputFile::ReadAt(char* /*buffer*/, std::size_t /*size*/, std::uint64_t /*offset*/,
                               std::error_code& error) noexcept {
    error = NoFileSystem();
    return 0;
}

struct TFileReplacement::TState {};

TFileReplacement::TFileReplacement(std::unique_ptr<TState> state) noexcept : state_(std::move(state)) {}
TFileReplacement::TFileReplacement(TFileReplacement&&) noexcept = default;
TFileReplacement& TFileReplacement::operator=(TFileReplacement&&) noexcept = default;
TFileReplacement::~TFileReplacement() = default;

TFileReplacement TFileReplacement::Begin(const std::string& /*path*/, std::error_code& error) {
    error = NoFileSystem();
    return TFileReplacement(nullptr);
}

std::error_code TFileReplacement::Write(std::string_view /*bytes*/) noexcept {
    return NoFileSystem();
}

std::error_code TFileReplacement::Finish(bool /*sync*/) {
    return NoFileSystem();
}

std::error_code TFileReplacement::Close() noexcept {
    return {};
}

std::error_code TFileReplacement::Commit(bool /*sync*/) noexcept {
    return NoFileSystem();
}

std::optional<TMappedBytes> MapFile(std::intptr_t /*file*/, std::size_t /*size*/, std::size_t /*spareBytes*/,
                                    std::string_view /*faultMessage*/) {
    return std::nullopt;
}

void UnmapFile(char* /*bytes*/, std::size_t /*mapped*/) noexcept {}

bool IsFolder(const std::string& /*path*/) noexcept {
    return false;
}

std::vector<TFolderEntry> ListFolder(const std::string& /*path*/, std::error_code& error) {
    error = NoFileSystem();
    return {};
}

} // namespace veltron
