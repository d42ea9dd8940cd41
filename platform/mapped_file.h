// Files mapped into memory, and what keeps a process safe while it holds such a mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltron {

// A file's bytes in this process's memory. The mapping is private: the process may write to it,
// and a page it writes becomes its own copy, never part of the file.
struct TMappedBytes {
    char* Bytes = nullptr;
    std::size_t Size = 0;   // the file's bytes
    std::size_t Mapped = 0; // from Bytes, at least Size + the spare bytes asked for
};

// While another program may change a file, a mapping of it would show the changed bytes, and a
// read of a page beyond a new end would fault (SIGBUS on POSIX). So a file is mapped only under a
// guard that keeps other programs from changing it: on Linux a read lease, which makes any program
// that opens the file to write it, or cuts it short, wait until the system has told this process;
// on Windows a handle that shares no writing. A process that keeps files mapped makes that news,
// and any fault in a mapping, an orderly end instead of a crash or answers from changed bytes: from
// this call on, either writes the text that `render` made of the mapping's message to standard
// error and ends the process with `exitStatus`, at once and without unwinding. Without this call MapFile maps nothing,
// and its callers read the file instead: a program that keeps what it loaded for long, or that must not end when a file
// changes, leaves it out (on Windows a mapping would also keep the program's own saves from replacing the file). render
// runs when a file is mapped, never in the fault.
void EndProcessOnMappedFileFault(int exitStatus, std::function<std::string(std::string_view message)> render);
[[nodiscard]] bool MappedFileFaultsEndProcess() noexcept;

// Maps the whole of an open regular file (its descriptor on POSIX, its HANDLE on Windows) of `size` bytes (size > 0),
// with room for at least spareBytes more bytes after it (00, unless the file grew meanwhile), private and writable;
// `faultMessage` tells what a change or a fault in it means. Nothing when the process does not end on such faults, or
// when the system cannot map the file or guard it (another owner's file, one held open for writing, a system
// without leases): the caller then reads it. The file may be closed afterwards; the mapping stays until
// UnmapFile.
[[nodiscard]] std::optional<TMappedBytes> MapFile(std::intptr_t file, std::size_t size, std::size_t spareBytes,
                                                  std::string_view faultMessage);

// Ends a mapping that MapFile made: Bytes and Mapped as it gave them.
void UnmapFile(char* bytes, std::size_t mapped) noexcept;

} // namespace veltron
