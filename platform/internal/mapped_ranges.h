// The mappings that a fault may hit, as the fault handlers of mapped_file.cpp look them up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltron::mapped_ranges {

// Keeps [begin, begin + size) with the text that a fault in it writes (the rendered message);
// false when too many mappings are kept already.
[[nodiscard]] bool Keep(const char* begin, std::size_t size, std::string_view message);
void Forget(const char* begin) noexcept;

// For the fault handlers: the text of the mapping that holds the address, or null. Takes no lock
// and allocates nothing.
[[nodiscard]] const std::string* TextAt(std::uintptr_t address) noexcept;
[[nodiscard]] int ExitStatus() noexcept;

// Set up by each system's implementation: the handler of faults in mapped files, installed once.
void InstallFaultHandler();

} // namespace veltron::mapped_ranges
