// Removal of a save's temporary file when a signal ends the process in the middle of the save:
// every signal whose default action ends the process and that comes from outside (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL,
// SIGABRT, the real-time signals, ...). The handler only unlinks names kept in fixed static slots,
// so it stays async-signal-safe; afterwards the signal takes its previous course (by default it
// ends the process). A signal that the process ignores is left alone.
//
// The signals that a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) are handled
// too, as another program may send them: the handler only unlinks, then hands the signal on with
// its own information, so that a handler before it (the mapped-file reader's SIGBUS, a
// sanitizer's) sees a fault as a fault.
//
// SIGXFSZ is ignored while a save is in progress (unless the program handles it itself), so that
// a save beyond the file size limit (ulimit -f) fails with EFBIG and is reported, instead of
// ending the process without a word.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace veltron::posix {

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

// Blocks those signals in the calling thread for its lifetime, so that a file is created or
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

} // namespace veltron::posix
