// The processor cores this process may run on.
#pragma once

#include <cstddef>

namespace veltron {

// Fewer than the machine has when the process is bound to some (taskset, a container's CPU set,
// a Windows affinity mask); at least 1.
[[nodiscard]] std::size_t UsableCoreCount() noexcept;

} // namespace veltron
