// Lets a number of threads start their work together. std::latch would do, but the atomic wait
// under it can miss a wake-up in the MinGW build's standard library (no futex there), which leaves
// a thread waiting for good; a mutex and a condition variable wake reliably everywhere.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace veltron::test {

class TStartGate {
public:
    explicit TStartGate(std::size_t threads) : waiting_(threads) {}

    // Waits until every thread has arrived.
    void ArriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--waiting_ == 0) {
            opened_.notify_all();
            return;
        }
        opened_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    std::size_t waiting_;
};

} // namespace veltron::test
