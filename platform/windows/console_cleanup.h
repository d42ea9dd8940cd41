// Removal of a save's temporary file when a console event ends the process in the middle of the
// save: Ctrl+C, Ctrl+Break, closing the console, logging off, shutting down. The handler runs on
// a thread of its own; it deletes the armed files and hands the event on, so that the next
// handler (in the end the system's, which ends the process) runs. While a file is being put in
// the target's place the handler waits until that is done.
#pragma once

#include <cstddef>
#include <string>

namespace veltron::windows {

// Saves that can be in progress at once with their temporary file cleaned up on an event; a save
// beyond that number still works, without the clean-up.
inline constexpr std::size_t kConsoleSlots = 16;

// Held for the length of one save: the handler stays installed while any save holds one.
class TRemoveOnConsoleEvent {
public:
    TRemoveOnConsoleEvent();
    TRemoveOnConsoleEvent(const TRemoveOnConsoleEvent&) = delete;
    TRemoveOnConsoleEvent& operator=(const TRemoveOnConsoleEvent&) = delete;
    TRemoveOnConsoleEvent(TRemoveOnConsoleEvent&&) = delete;
    TRemoveOnConsoleEvent& operator=(TRemoveOnConsoleEvent&&) = delete;
    ~TRemoveOnConsoleEvent();

    // From now on an event deletes the file at path (opened with FILE_SHARE_DELETE).
    void Arm(const std::wstring& path);
    // Before the file is put in place: false when an event has deleted it already. Until EndSwap
    // the handler waits.
    [[nodiscard]] bool BeginSwap() noexcept;
    // swapped: the file took the target's place and is no longer the handler's to delete.
    void EndSwap(bool swapped) noexcept;
    // Takes the file back from the handler; false when the handler deleted it.
    [[nodiscard]] bool Disarm() noexcept;

private:
    std::size_t slot_;
};

} // namespace veltron::windows
