// Big blocks from the heap: WebAssembly's memory has no pages to map. They come zeroed, as mapped
// memory does.
#include "platform/memory.h"

#include <cstdlib>

namespace veltron {

void* MapMemory(std::size_t bytes) noexcept {
    return std::calloc(bytes, 1); // NOLINT(cppcoreguidelines-no-malloc,hicpp-no-malloc)
}

void UnmapMemory(void* memory, std::size_t /*bytes*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc,hicpp-no-malloc)
}

} // namespace veltron
