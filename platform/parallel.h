// Work split into parts that run on a few threads at once: the dictionary's passes and builds, and
// the checks of many phrases.
#pragma once

#include "platform/cores.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace veltron {

// The cores this process may run on: fewer than the machine has when it is bound to some.
inline std::size_t UsableCores() noexcept {
    static const std::size_t cores = UsableCoreCount();
    return cores;
}

// Threads worth starting for `parts` parts of a job: at most 4 (beyond that, page faults and
// memory bandwidth contend), at most the usable cores, at least 1.
inline std::size_t ThreadsForParts(std::size_t parts, std::size_t maxThreads = 4) noexcept {
    return std::max<std::size_t>(1, std::min({parts, UsableCores(), maxThreads}));
}

namespace parallel_detail {
using TPartCall = void (*)(const void* run, std::size_t part);
// Runs call(run, 0) to call(run, parts - 1) as RunParts says.
void RunPartsOn(std::size_t parts, TPartCall call, const void* run);
} // namespace parallel_detail

// From now on, the parts that RunParts hands to other threads go to threads kept for the rest of
// the process (as many as the usable cores, twice over, started as first needed), each waiting
// for its next part once it ends one: a program that runs many short passes pays a thread's start,
// its stack and their unmapping once. Parts beyond the kept threads that are free get threads of
// their own, as before. For a program's main alone, not a library: a kept thread never ends, and
// would outlive the code it runs should that be unloaded.
void KeepPartThreads() noexcept;

// Runs run(0) to run(parts - 1), each on a thread of its own but run(0), which runs on the calling
// thread; parts without a thread (when none can be started) run on the calling thread too. run must
// not throw. Returns once every part has ended.
template <typename TRun> void RunParts(std::size_t parts, const TRun& run) {
    parallel_detail::RunPartsOn(
        parts, [](const void* runPart, std::size_t part) { (*static_cast<const TRun*>(runPart))(part); }, &run);
}

// Runs run(0) to run(parts - 1) on `threads` threads, the calling one among them, each thread
// taking the next part that none has taken yet, in ascending order: a thread that gets less of its
// core (when other programs share it) takes fewer parts instead of holding the others up at the
// end. run must not throw.
template <typename TRun> void RunSharedParts(std::size_t threads, std::size_t parts, const TRun& run) {
    std::atomic<std::size_t> next{0};
    RunParts(std::min(threads, parts), [&](std::size_t /*thread*/) {
        for (std::size_t part = next.fetch_add(1, std::memory_order_relaxed); part < parts;
             part = next.fetch_add(1, std::memory_order_relaxed)) {
            run(part);
        }
    });
}

} // namespace veltron
