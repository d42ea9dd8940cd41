// The web build has no threads: every job runs in parts on the calling thread, and the worker
// pool starts none.
#include "platform/cores.h"

namespace veltron {

std::size_t UsableCoreCount() noexcept {
    return 1;
}

} // namespace veltron
