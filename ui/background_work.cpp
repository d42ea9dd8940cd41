#include "ui/background_work.h"

#include <utility>

namespace veltron {
namespace {

constexpr int kProgressIntervalMs = 50;

} // namespace

TBackgroundWork::TBackgroundWork(QObject* parent) : QObject(parent) {
    ticker_.setInterval(kProgressIntervalMs);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        if (current_ != nullptr) {
            emit Progress(current_->Progress.Done.load(), current_->Progress.Total.load());
        }
    });
}

TBackgroundWork::~TBackgroundWork() {
    for (const auto& run : runs_) {
        run->Progress.Cancelled = true;
    }
    for (const auto& run : runs_) {
        if (run->Thread.joinable()) {
            run->Thread.join();
        }
    }
}

void TBackgroundWork::Start(TWork work) {
    if (current_ != nullptr) {
        Cancel();
    }
    JoinEnded();
    auto run = std::make_shared<TRun>();
    current_ = run;
    runs_.push_back(run);
    // The thread holds its run, not this object's members: a cancelled run may outlive its place here.
    run->Thread = std::thread([this, run, work = std::move(work)] {
        TApply apply;
        std::exception_ptr failure;
        try {
            apply = work(run->Progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued to this object's thread; the destructor waits for this thread before the object goes.
        QMetaObject::invokeMethod(
            this, [this, run, apply = std::move(apply), failure] { Ended(run, apply, failure); }, Qt::QueuedConnection);
    });
    ticker_.start();
    emit Progress(0, 0);
}

void TBackgroundWork::Cancel() {
    if (current_ == nullptr) {
        return;
    }
    current_->Progress.Cancelled = true;
    current_ = nullptr;
    ticker_.stop();
    emit Finished(false, {}, {});
}

void TBackgroundWork::Ended(const std::shared_ptr<TRun>& run, const TApply& apply, const std::exception_ptr& failure) {
    run->Ended = true;
    if (run != current_) {
        JoinEnded(); // cancelled or overtaken: its result is not wanted
        return;
    }
    current_ = nullptr;
    ticker_.stop();
    JoinEnded();
    emit Finished(!run->Progress.Cancelled, apply, failure);
}

void TBackgroundWork::JoinEnded() {
    std::erase_if(runs_, [](const std::shared_ptr<TRun>& run) {
        if (!run->Ended) {
            return false;
        }
        if (run->Thread.joinable()) {
            run->Thread.join(); // it has posted its end and is leaving
        }
        return true;
    });
}

void TBackgroundWork::ApplyOrRethrow(const TApply& apply, const std::exception_ptr& failure) {
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (apply) {
        apply();
    }
}

} // namespace veltron
