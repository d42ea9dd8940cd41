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
    // `threads` in all, the calling one among them: threads - 1 are started, or as many as can be.
    explicit TWorkerPool(std::size_t threads);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;
    TWorkerPool(TWorkerPool&&) = delete;
    TWorkerPool& operator=(TWorkerPool&&) = delete;

    // The threads that Run runs on, the calling one among them; at least 1.
    [[nodiscard]] std::size_t Threads() const noexcept { return workers_.size() + 1; }

    // Runs run(0) on the calling thread and run(1) to run(Threads() - 1) on the pool's threads, at
    // once; returns when every one has returned. run must not throw. One Run at a time.
    void Run(const std::function<void(std::size_t)>& run);

private:
    void Serve(std::size_t thread);

    std::mutex mutex_;
    std::condition_variable workGiven_;
    std::condition_variable workDone_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t round_ = 0;   // counts the Runs, so that a thread takes each one once
    std::size_t running_ = 0; // the pool's threads still on this round's work
    bool ending_ = false;
    std::vector<std::thread> workers_;
};

} // namespace veltron
