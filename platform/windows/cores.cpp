#include "platform/cores.h"

#include "platform/windows/windows_headers.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace veltron {

// The process's affinity mask covers its own processor group, which is where its threads run.
std::size_t UsableCoreCount() noexcept {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(process)));
    }
    return static_cast<std::size_t>(std::max(1U, std::thread::hardware_concurrency()));
}

} // namespace veltron
