// A regular file open for reading, on either system. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace veltron {

class TInputFile {
public:
    TInputFile() noexcept = default;
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    TInputFile(TInputFile&& other) noexcept;
    TInputFile& operator=(TInputFile&& other) noexcept;
    ~TInputFile();

    // Opens the regular file at path. A folder, a named pipe, a device or a device name (NUL, CON)
    // is refused without waiting for a writer or reading a byte; the error tells why.
    [[nodiscard]] static TInputFile Open(const std::string& path, std::error_code& error);

    [[nodiscard]] bool IsOpen() const noexcept { return handle_ != kNoHandle; }
    // The size when the file was opened; the file may grow or shrink afterwards.
    [[nodiscard]] std::uint64_t Size() const noexcept { return size_; }

    // Reads up to size bytes at the current position and moves past them; 0 at the end of the
    // file. An interrupted read is retried.
    std::size_t Read(char* buffer, std::size_t size, std::error_code& error) noexcept;
    // Reads up to size bytes from offset on. Not mixed with Read on one file: on Windows it moves
    // the position.
    std::size_t ReadAt(char* buffer, std::size_t size, std::uint64_t offset, std::error_code& error) noexcept;

    // The file descriptor (POSIX) or HANDLE (Windows), for mapping the file.
    [[nodiscard]] std::intptr_t NativeHandle() const noexcept { return handle_; }

private:
    static constexpr std::intptr_t kNoHandle = -1;

    TInputFile(std::intptr_t handle, std::uint64_t size) noexcept : handle_(handle), size_(size) {}
    void Close() noexcept;

    std::intptr_t handle_ = kNoHandle;
    std::uint64_t size_ = 0;
};

} // namespace veltron
