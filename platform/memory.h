// Big blocks of memory straight from the system.
#pragma once

#include <cstddef>

namespace veltron {

// The granule of MapMemory on POSIX: blocks are aligned to it and take whole multiples of it.
inline constexpr std::size_t kMappedGranule = std::size_t{2} << 20;

// Zeroed memory of bytes bytes, aligned to a page at least. On POSIX it is aligned to
// kMappedGranule and asked to be backed by huge pages where the system has them, so that filling
// it takes one page fault every 2 MiB instead of every 4 KiB. nullptr when the system has no
// memory to give.
[[nodiscard]] void* MapMemory(std::size_t bytes) noexcept;
// Gives back a block of MapMemory, with the size it was asked for.
void UnmapMemory(void* memory, std::size_t bytes) noexcept;

} // namespace veltron
