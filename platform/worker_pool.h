// Threads started once and handed work many times over: starting a thread costs far more than
// waking one (on some machines a millisecond for a few threads), which work done in many short
// rounds would pay every round.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace veltron {

class TWorkerPool {
public:
    // Starts `threads` threads, or as many as the system gives.
    explicit TWorkerPool(std::size_t threads);
    // Waits for the round under way, if any.
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;
    TWorkerPool(TWorkerPool&&) = delete;
    TWorkerPool& operator=(TWorkerPool&&) = delete;

    // The threads started; possibly none.
    [[nodiscard]] std::size_t Threads() const noexcept { return workers_.size(); }

    // Starts a round: work(0) to work(Threads() - 1), each on a thread of the pool, and returns at
    // once, so that the caller may go on with work of its own meanwhile. work must not throw and
    // must stay valid until Wait returns. One round at a time: Wait before the next Start.
    void Start(const std::function<void(std::size_t)>& work);
    // Returns once every thread has ended the round's work (at once without a round).
    void Wait();

private:
    void Serve(std::size_t thread);

    std::mutex mutex_;
    std::condition_variable workGiven_;
    std::condition_variable workDone_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t round_ = 0;   // counts the rounds, so that a thread takes each one once
    std::size_t running_ = 0; // the threads still on this round's work
    bool ending_ = false;
    std::vector<std::thread> workers_;
};

} // namespace veltron
