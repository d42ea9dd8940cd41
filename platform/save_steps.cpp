#include "platform/save_steps.h"

#include <atomic>

namespace veltron {
namespace {

std::atomic<TSaveStepRecorder>& Recorder() noexcept {
    static std::atomic<TSaveStepRecorder> recorder{nullptr};
    return recorder;
}

} // namespace

void RecordSaveSteps(TSaveStepRecorder recorder) noexcept {
    Recorder().store(recorder);
}

void NoteSaveStep(TSaveStep step) noexcept {
    if (const TSaveStepRecorder recorder = Recorder().load()) {
        recorder(step);
    }
}

} // namespace veltron
