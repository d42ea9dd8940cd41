// Work handed to threads started once: every round runs on every thread once, and what the
// threads wrote is there when the round returns.
#include "platform/worker_pool.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace veltron {
namespace {

TEST(WorkerPool, EachRoundRunsOnceOnEveryThreadTheCallersFirst) {
    for (const std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        TWorkerPool pool(threads);
        ASSERT_EQ(pool.Threads(), std::max<std::size_t>(threads, 1));
        for (std::size_t round = 1; round <= 50; ++round) {
            std::vector<std::size_t> runs(pool.Threads(), 0);
            std::vector<std::thread::id> ranOn(pool.Threads());
            pool.Run([&](std::size_t thread) {
                runs[thread] += round; // no lock: each thread its own entry
                ranOn[thread] = std::this_thread::get_id();
            });
            EXPECT_EQ(runs, std::vector<std::size_t>(pool.Threads(), round)) << threads << " threads";
            EXPECT_EQ(ranOn.front(), std::this_thread::get_id());
            EXPECT_EQ(std::set<std::thread::id>(ranOn.begin(), ranOn.end()).size(), pool.Threads());
        }
    }
}

// A pool's threads stay the same from round to round: the point of keeping them.
TEST(WorkerPool, KeepsItsThreads) {
    TWorkerPool pool(3);
    std::vector<std::thread::id> first(pool.Threads());
    pool.Run([&](std::size_t thread) { first[thread] = std::this_thread::get_id(); });
    std::vector<std::thread::id> later(pool.Threads());
    pool.Run([&](std::size_t thread) { later[thread] = std::this_thread::get_id(); });
    EXPECT_EQ(first, later);
}

TEST(WorkerPool, EndsIdleAndWithoutARound) {
    { const TWorkerPool idle(4); }
    TWorkerPool used(4);
    used.Run([](std::size_t /*thread*/) {});
}

} // namespace
} // namespace veltron
