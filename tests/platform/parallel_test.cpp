// Parts run on several threads, with fresh threads or with the threads kept for the process: every
// part runs once, what the parts wrote is there on return, calls made at once from several threads
// and from within a part each get all their parts, and kept threads serve call after call.
#include "platform/parallel.h"

#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace veltron {
namespace {

// Each part adds its number plus one to its own entry, so that a part run twice or never shows.
void ExpectEachPartOnce(std::size_t parts) {
    std::vector<std::size_t> runs(parts, 0);
    RunParts(parts, [&](std::size_t part) { runs[part] += part + 1; });
    for (std::size_t part = 0; part < parts; ++part) {
        ASSERT_EQ(runs[part], part + 1) << "part " << part << " of " << parts;
    }
}

// Several callers at once, each with parts that call RunParts again: more parts than kept threads.
void ExpectNestedCallsFromSeveralThreads() {
    constexpr std::size_t kCallers = 6;
    constexpr std::size_t kOuter = 5;
    constexpr std::size_t kInner = 7;
    std::vector<std::atomic<std::size_t>> sums(kCallers);
    std::vector<std::thread> callers;
    for (std::size_t caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&, caller] {
            for (int round = 0; round < 20; ++round) {
                RunParts(kOuter, [&](std::size_t outer) {
                    RunParts(kInner, [&](std::size_t inner) { sums[caller] += outer * kInner + inner + 1; });
                });
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    const std::size_t all = kOuter * kInner;
    for (std::size_t caller = 0; caller < kCallers; ++caller) {
        EXPECT_EQ(sums[caller].load(), 20 * all * (all + 1) / 2) << "caller " << caller;
    }
}

// The threads that ran the parts other than the caller's, over many calls.
std::set<std::thread::id> ThreadsOfCalls(std::size_t calls, std::size_t parts) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (std::size_t call = 0; call < calls; ++call) {
        RunParts(parts, [&](std::size_t part) {
            if (part != 0) {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
        });
    }
    return threads;
}

TEST(Parallel, PartsRunOnceWithFreshThreadsThenWithKeptOnes) {
    for (const bool kept : {false, true}) {
        if (kept) {
            KeepPartThreads(); // for the rest of this test program
        }
        for (const std::size_t parts : {0, 1, 2, 3, 16, 100}) {
            ExpectEachPartOnce(parts);
        }
        ExpectNestedCallsFromSeveralThreads();
        std::vector<std::size_t> bySharedParts(1000, 0);
        RunSharedParts(4, bySharedParts.size(), [&](std::size_t part) { ++bySharedParts[part]; });
        EXPECT_EQ(bySharedParts, std::vector<std::size_t>(1000, 1)) << "kept: " << kept;
    }
}

// Once kept, calls one after the other find the threads of the calls before free: no more threads
// serve 50 calls than the parts of one, beyond the ones the calls before started.
TEST(Parallel, KeptThreadsServeCallAfterCall) {
    KeepPartThreads();
    constexpr std::size_t kParts = 3;
    const std::set<std::thread::id> first = ThreadsOfCalls(1, kParts);
    const std::set<std::thread::id> later = ThreadsOfCalls(50, kParts);
    EXPECT_EQ(first.count(std::this_thread::get_id()), 0U);
    EXPECT_LE(later.size(), 2 * UsableCores());
    std::set<std::thread::id> all = first;
    all.insert(later.begin(), later.end());
    EXPECT_LE(all.size(), 2 * UsableCores()) << "a call started threads of its own while kept ones were free";
}

} // namespace
} // namespace veltron
