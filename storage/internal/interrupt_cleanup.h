// Removal of a save's temporary file when SIGINT, SIGTERM or SIGHUP ends the process in the middle
// of the save. The handler only unlinks names kept in fixed static slots, so it stays
// async-signal-safe; afterwards the signal takes its previous course (by default it ends the
// process). A signal that the process ignores is left alone.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace veltron {

// Saves that can be in progress at once with their temporary file cleaned up on a signal; a save
// beyond that number still works, without the clean-up.
inline constexpr std::size_t kInterruptSlots = 16;
inline constexpr std::size_t kInterruptNameSize = 64;

// Held for the length of one save: the handlers stay installed while any save holds one.
class TRemoveOnInterrupt {
public:
    TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt(TRemoveOnInterrupt&&) = delete;
    TRemoveOnInterrupt& operator=(TRemoveOnInterrupt&&) = delete;
    ~TRemoveOnInterrupt();

    // From now on a signal removes name (shorter than kInterruptNameSize) in the folder open as
    // folderFd, which must stay open until Disarm.
    void Arm(int folderFd, std::string_view name) const noexcept;
    void Disarm() const noexcept;
    // Whether a signal removed the file (its handler then let the process go on).
    [[nodiscard]] bool Removed() const noexcept;

private:
    std::size_t slot_;
};

// Blocks the three signals in the calling thread for its lifetime, so that a file is created or
// renamed and its slot updated in one step as far as the handler can tell.
class TInterruptsHeld {
public:
    TInterruptsHeld() noexcept;
    TInterruptsHeld(const TInterruptsHeld&) = delete;
    TInterruptsHeld& operator=(const TInterruptsHeld&) = delete;
    TInterruptsHeld(TInterruptsHeld&&) = delete;
    TInterruptsHeld& operator=(TInterruptsHeld&&) = delete;
    ~TInterruptsHeld();

private:
    sigset_t previous_{};
    bool blocked_;
};

} // namespace veltron
