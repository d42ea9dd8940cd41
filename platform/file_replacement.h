// The safe replacement of a file: a temporary file in the target's folder, written whole and
// flushed, then put in the target's place in one step, so that the target is at every moment
// either the old file or the complete new one. Paths are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace veltron {

// What the layer refuses to replace: anything but a regular file or a new name. POSIX: a folder,
// a named pipe, a device, a dangling link, a loop of links, a link that the kernel's
// protected-symlinks rule would not follow (in a folder that is sticky and writable by all, such
// as /tmp, only a link of the saving user or of the folder's owner is followed), a file the user
// may not write to. Windows: a folder, a device name (NUL, CON, COM1, ...), a symbolic link or
// junction, a read-only file.
//
// The temporary file is private while it is written (POSIX: mode 0600) and is removed again when
// the replacement is abandoned, and also when a signal or console event (Ctrl+C, Ctrl+Break,
// closing the console) ends the process in the middle. The new file keeps the replaced file's
// mode, and as root its owner and group (POSIX), or its attributes (Windows).
class TFileReplacement {
public:
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;
    TFileReplacement(TFileReplacement&& other) noexcept;
    TFileReplacement& operator=(TFileReplacement&& other) noexcept;
    // Removes the temporary file unless it took the target's place.
    ~TFileReplacement();

    // Finds where path leads and creates the temporary file beside it. On failure (the target
    // refused, the temporary file not made) error tells why and the replacement does nothing.
    [[nodiscard]] static TFileReplacement Begin(const std::string& path, std::error_code& error);

    // Appends bytes to the temporary file. On failure some of them may have been written: the
    // replacement is then to be abandoned, which leaves the target as it was.
    std::error_code Write(std::string_view bytes) noexcept;
    // Called once every byte is written: the file takes its final owner and mode, and with sync
    // its bytes are made durable.
    std::error_code Finish(bool sync);
    // Closes the temporary file; after a failure too.
    std::error_code Close() noexcept;
    // Puts the closed temporary file in the target's place; with sync the folder entry is made
    // durable too (where the system allows). Signals that would end the process wait until it is done.
    std::error_code Commit(bool sync) noexcept;

private:
    struct TState;
    explicit TFileReplacement(std::unique_ptr<TState> state) noexcept;

    std::unique_ptr<TState> state_;
};

} // namespace veltron
