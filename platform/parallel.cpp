#include "platform/parallel.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace veltron::parallel_detail {
namespace {

// The parts of one RunParts call that are not the caller's own, counted down as they end.
class TPartsLeft {
public:
    explicit TPartsLeft(std::size_t parts) noexcept : left_(parts) {}

    // Notifies under the lock: the waiter, and with it this object, cannot be gone before.
    void EndOne() noexcept {
        const std::lock_guard lock(mutex_);
        if (--left_ == 0) {
            ended_.notify_one();
        }
    }

    void Wait() noexcept {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return left_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t left_;
};

struct TPartTask {
    TPartCall Call = nullptr;
    const void* Run = nullptr;
    std::size_t Part = 0;
    TPartsLeft* Left = nullptr;
};

class TKeptThreads;

// A thread kept for the process, waiting for its next part.
class TKeptThread {
public:
    void Give(const TPartTask& task) noexcept {
        {
            const std::lock_guard lock(mutex_);
            task_ = task;
        }
        given_.notify_one();
    }

    [[noreturn]] void Serve(TKeptThreads& threads) noexcept;

private:
    std::mutex mutex_;
    std::condition_variable given_;
    std::optional<TPartTask> task_;
};

// The kept threads and those of them that wait for a part. The object is shared by every kept
// thread, so that it outlives them all: they are never joined, and end with the process.
class TKeptThreads : public std::enable_shared_from_this<TKeptThreads> {
public:
    explicit TKeptThreads(std::size_t most) : most_(most) { free_.reserve(most); }

    // Hands parts first, first + 1, ... of up to `count` to free threads, starting more while
    // there are fewer than the most; returns how many it handed.
    std::size_t Hand(std::size_t first, std::size_t count, TPartCall call, const void* run, TPartsLeft& left) {
        const std::lock_guard lock(mutex_);
        std::size_t handed = 0;
        for (; handed < count; ++handed) {
            TKeptThread* thread = TakeOrStart();
            if (thread == nullptr) {
                break;
            }
            thread->Give({call, run, first + handed, &left});
        }
        return handed;
    }

    // Room for every thread was reserved, so that this cannot fail.
    void Free(TKeptThread& thread) noexcept {
        const std::lock_guard lock(mutex_);
        free_.push_back(&thread);
    }

private:
    TKeptThread* TakeOrStart() {
        if (!free_.empty()) {
            TKeptThread* thread = free_.back();
            free_.pop_back();
            return thread;
        }
        if (started_ == most_) {
            return nullptr;
        }
        try {
            auto thread = std::make_shared<TKeptThread>();
            std::thread([thread, threads = shared_from_this()] { thread->Serve(*threads); }).detach();
            ++started_;
            return thread.get(); // kept alive by the thread, which never ends
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    std::mutex mutex_;
    std::vector<TKeptThread*> free_;
    std::size_t started_ = 0;
    const std::size_t most_;
};

void TKeptThread::Serve(TKeptThreads& threads) noexcept {
    for (;;) {
        TPartTask task;
        {
            std::unique_lock lock(mutex_);
            given_.wait(lock, [this] { return task_.has_value(); });
            task = *task_;
            task_.reset();
        }
        task.Call(task.Run, task.Part);
        // Free again before the part counts as ended, so that the caller's next call finds it.
        threads.Free(*this);
        task.Left->EndOne();
    }
}

std::mutex keptMutex;
std::shared_ptr<TKeptThreads> kept; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::shared_ptr<TKeptThreads> KeptThreads() noexcept {
    const std::lock_guard lock(keptMutex);
    return kept;
}

} // namespace

void RunPartsOn(std::size_t parts, TPartCall call, const void* run) {
    if (parts == 0) {
        return;
    }
    TPartsLeft left(parts - 1);
    std::size_t next = 1;
    if (const std::shared_ptr<TKeptThreads> threads = KeptThreads()) {
        next += threads->Hand(next, parts - 1, call, run, left);
    }
    std::vector<std::thread> own;
    try {
        own.reserve(parts - next);
        for (; next < parts; ++next) {
            own.emplace_back([call, run, part = next, &left] {
                call(run, part);
                left.EndOne();
            });
        }
    } catch (const std::exception&) {
    }
    call(run, 0);
    for (; next < parts; ++next) {
        call(run, next);
        left.EndOne();
    }
    left.Wait();
    for (std::thread& thread : own) {
        thread.join();
    }
}

} // namespace veltron::parallel_detail

namespace veltron {

void KeepPartThreads() noexcept {
    const std::lock_guard lock(parallel_detail::keptMutex);
    if (parallel_detail::kept == nullptr) {
        try {
            parallel_detail::kept = std::make_shared<parallel_detail::TKeptThreads>(2 * UsableCores());
        } catch (const std::exception&) { // parts get threads of their own, as without
        }
    }
}

} // namespace veltron
