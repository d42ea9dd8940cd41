// The mappings that a fault may hit, as the fault handlers of mapped_file.cpp look them up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltron::mapped_ranges {

// Keeps [begin, begin + size) with the text that a fault in it writes (the rendered message) and
// the guard that keeps other programs from changing the file under it (each system's own: a
// descriptor holding a lease, a handle that shares no writing); false when too many mappings are
// kept already. Forget gives the guard back to be closed.
[[nodiscard]] bool Keep(const char* begin, std::size_t size, std::string_view message, std::intptr_t guard);
[[nodiscard]] std::intptr_t Forget(const char* begin) noexcept;

// For the fault handlers: the text of the mapping that holds the address, or null. Takes no lock
// and allocates nothing; nor does the next one.
[[nodiscard]] const std::string* TextAt(std::uintptr_t address) noexcept;
// The text of the first mapping whose guard `broken` says another program is about to change the
// file, or null.
[[nodiscard]] const std::string* TextOfBrokenGuard(bool (*broken)(std::intptr_t guard) noexcept) noexcept;
[[nodiscard]] int ExitStatus() noexcept;
// True for the first handler that ends the process; any other thread that faults meanwhile must
// wait for the end instead of writing the message again.
[[nodiscard]] bool FirstToEnd() noexcept;

// Set up by each system's implementation: the handler of faults in mapped files, installed once.
void InstallFaultHandler();

} // namespace veltron::mapped_ranges
