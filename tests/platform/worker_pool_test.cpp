// Work handed to threads started once: every round runs once on every thread of the pool, beside
// the caller, and what the threads wrote is there when Wait returns.
#include "platform/worker_pool.h"

#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace veltron {
namespace {

TEST(WorkerPool, EachRoundRunsOnceOnEveryThreadOfThePool) {
    for (const std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
        TWorkerPool pool(threads);
        ASSERT_EQ(pool.Threads(), threads);
        for (std::size_t round = 1; round <= 50; ++round) {
            std::vector<std::size_t> runs(threads, 0);
            std::vector<std::thread::id> ranOn(threads);
            const std::function<void(std::size_t)> work = [&](std::size_t thread) {
                runs[thread] += round; // no lock: each thread its own entry
                ranOn[thread] = std::this_thread::get_id();
            };
            pool.Start(work);
            pool.Wait();
            EXPECT_EQ(runs, std::vector<std::size_t>(threads, round)) << threads << " threads";
            const std::set<std::thread::id> distinct(ranOn.begin(), ranOn.end());
            EXPECT_EQ(distinct.size(), threads);
            EXPECT_EQ(distinct.count(std::this_thread::get_id()), 0U);
        }
    }
}

// Between Start and Wait the caller goes on with work of its own while the round runs.
TEST(WorkerPool, TheCallerWorksWhileARoundRuns) {
    TWorkerPool pool(2);
    std::atomic<bool> callerWent{false};
    std::atomic<int> sawCaller{0};
    const std::function<void(std::size_t)> work = [&](std::size_t /*thread*/) {
        while (!callerWent.load()) {
            std::this_thread::yield();
        }
        ++sawCaller;
    };
    pool.Start(work);
    callerWent = true; // the round could not end before this
    pool.Wait();
    EXPECT_EQ(sawCaller.load(), 2);
}

// The pool's threads stay the same from round to round: the point of keeping them.
TEST(WorkerPool, KeepsItsThreads) {
    TWorkerPool pool(3);
    std::vector<std::thread::id> first(pool.Threads());
    std::vector<std::thread::id> later(pool.Threads());
    const std::function<void(std::size_t)> noteFirst = [&](std::size_t t) { first[t] = std::this_thread::get_id(); };
    const std::function<void(std::size_t)> noteLater = [&](std::size_t t) { later[t] = std::this_thread::get_id(); };
    pool.Start(noteFirst);
    pool.Wait();
    pool.Start(noteLater);
    pool.Wait();
    EXPECT_EQ(first, later);
}

TEST(WorkerPool, EndsIdleOrWithARoundUnderWay) {
    { const TWorkerPool idle(4); }
    std::atomic<int> ended{0};
    const std::function<void(std::size_t)> work = [&](std::size_t /*thread*/) { ++ended; };
    {
        TWorkerPool busy(4);
        busy.Start(work);
    } // waits for the round
    EXPECT_EQ(ended.load(), 4);
}

} // namespace
} // namespace veltron
