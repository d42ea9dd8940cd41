#include "platform/memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace veltron {
namespace {

// What a block of `size` bytes takes mapped: whole granules.
constexpr std::size_t MappedSize(std::size_t size) noexcept {
    return (size + kMappedGranule - 1) / kMappedGranule * kMappedGranule;
}

} // namespace

// Anonymous memory aligned to a huge page, asked to be backed by huge pages: the kernel gives the
// aligned 2 MiB pieces as one page each when it can.
void* MapMemory(std::size_t bytes) noexcept {
    const std::size_t mapped = MappedSize(bytes);
    const std::size_t reserved = mapped + kMappedGranule;
    void* area = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(area); // NOLINT(*-reinterpret-cast)
    const std::uintptr_t aligned = (start + kMappedGranule - 1) / kMappedGranule * kMappedGranule;
    auto* block = reinterpret_cast<char*>(aligned); // NOLINT(*-reinterpret-cast,performance-no-int-to-ptr)
    if (aligned != start) {
        ::munmap(area, aligned - start);
    }
    if (const std::size_t after = reserved - (aligned - start) - mapped; after != 0) {
        ::munmap(block + mapped, after);
    }
#ifdef MADV_HUGEPAGE
    ::madvise(block, mapped, MADV_HUGEPAGE); // a hint: without huge pages the memory is still good
#endif
    return block;
}

void UnmapMemory(void* memory, std::size_t bytes) noexcept {
    ::munmap(memory, MappedSize(bytes));
}

} // namespace veltron
