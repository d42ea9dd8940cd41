#include "platform/worker_pool.h"

#include <new>
#include <system_error>

namespace veltron {

TWorkerPool::TWorkerPool(std::size_t threads) {
    try {
        workers_.reserve(threads);
        for (std::size_t thread = 0; thread < threads; ++thread) {
            workers_.emplace_back([this, thread] { Serve(thread); });
        }
    } catch (const std::system_error&) { // the threads started so far serve
    } catch (const std::bad_alloc&) {
    }
}

TWorkerPool::~TWorkerPool() {
    Wait();
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    workGiven_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void TWorkerPool::Start(const std::function<void(std::size_t)>& work) {
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        running_ = workers_.size();
        ++round_;
    }
    workGiven_.notify_all();
}

void TWorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, [this] { return running_ == 0; });
    work_ = nullptr;
}

void TWorkerPool::Serve(std::size_t thread) {
    std::size_t roundsServed = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        workGiven_.wait(lock, [&] { return ending_ || round_ != roundsServed; });
        if (ending_) {
            return;
        }
        roundsServed = round_;
        const std::function<void(std::size_t)>& work = *work_;
        lock.unlock();
        work(thread);
        lock.lock();
        if (--running_ == 0) {
            workDone_.notify_all();
        }
    }
}

} // namespace veltron
