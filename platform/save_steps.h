// The steps of a file replacement as they are taken, told to a recorder: how tests check that a
// save writes its bytes, makes them durable, puts the file in place and then makes the folder
// entry durable, in that order.
#pragma once

namespace veltron {

enum class TSaveStep {
    Write,       // bytes written to the temporary file
    FlushFile,   // the temporary file's bytes made durable
    Rename,      // the temporary file put in the target's place
    FlushFolder, // the folder entry made durable (POSIX; Windows writes the rename through)
};

using TSaveStepRecorder = void (*)(TSaveStep step);

// From now on every replacement tells `recorder` of each step once it is taken; nullptr: nobody.
void RecordSaveSteps(TSaveStepRecorder recorder) noexcept;

// For the implementations: tells the recorder, if any.
void NoteSaveStep(TSaveStep step) noexcept;

} // namespace veltron
