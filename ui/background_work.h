// Long work of a window run on a thread of its own, so that the window keeps answering: how far it
// has come for a progress bar, a cancel that the window sees at once, and its result handed back to
// the window's thread only when it was neither cancelled nor overtaken.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace veltron {

// What the work and the window share while it runs.
struct TWorkProgress {
    std::atomic<std::size_t> Done{0};
    std::atomic<std::size_t> Total{0}; // 0: not known (the bar then only shows that work goes on)
    std::atomic<bool> Cancelled{false};
};

class TBackgroundWork final : public QObject {
    Q_OBJECT
public:
    // Runs on the work's thread and reads only what it was given; returns what the window's thread
    // then does with the result. An exception it throws is handed to the window's thread instead.
    using TApply = std::function<void()>;
    using TWork = std::function<TApply(TWorkProgress& progress)>;

    explicit TBackgroundWork(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TBackgroundWork)
    // Cancels what runs and waits for every thread it started.
    ~TBackgroundWork() override;

    // Starts the work; one runs at a time, so a running one is cancelled first.
    void Start(TWork work);
    // The running work's result will not be applied, and Finished(false) comes at once; its thread
    // stops at its next look at the cancel (and is waited for when this object goes).
    void Cancel();
    [[nodiscard]] bool Running() const noexcept { return current_ != nullptr; }

    // The result of finished work, on the window's thread: its apply, or the exception the work
    // threw (rethrown inside, so that the window's usual error handling takes it).
    static void ApplyOrRethrow(const TApply& apply, const std::exception_ptr& failure);

signals:
    // Now and then while work runs (total 0: not known).
    void Progress(std::size_t done, std::size_t total);
    // completed: the work ran to its end, and apply (or rethrow) does what follows from it.
    void Finished(bool completed, const veltron::TBackgroundWork::TApply& apply, const std::exception_ptr& failure);

private:
    struct TRun {
        TWorkProgress Progress;
        std::thread Thread;
        std::atomic<bool> Ended{false};
    };

    void Ended(const std::shared_ptr<TRun>& run, const TApply& apply, const std::exception_ptr& failure);
    void JoinEnded();

    std::shared_ptr<TRun> current_;
    std::vector<std::shared_ptr<TRun>> runs_; // every thread started and not yet joined
    QTimer ticker_;
};

} // namespace veltron
