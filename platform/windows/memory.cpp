#include "platform/memory.h"

#include "platform/windows/windows_headers.h"

namespace veltron {

// Committed at once and zeroed by the system. Large pages need a privilege that programs seldom
// hold, so the block is of ordinary pages.
void* MapMemory(std::size_t bytes) noexcept {
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapMemory(void* memory, std::size_t /*bytes*/) noexcept {
    ::VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace veltron
