#include "platform/posix/interrupt_cleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace veltron::posix {
namespace {

// The signals whose default action ends the process, as far as they come from outside; the
// real-time signals are added when the handlers are installed (SIGRTMIN is known only then).
constexpr auto kEndingSignals = std::to_array<int>({
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGTERM,
    SIGPIPE,
    SIGALRM,
    SIGUSR1,
    SIGUSR2,
    SIGXCPU,
    SIGVTALRM,
    SIGPROF,
    SIGABRT,
    // A fault ends the process with these; any of them may also be sent from outside. The handler
    // hands a fault on with its own information, so that a handler before it (a mapped file's, a
    // sanitizer's) still sees the fault.
    SIGSEGV,
    SIGBUS,
    SIGILL,
    SIGFPE,
    SIGTRAP,
    SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
});

constexpr int kSignalCount = NSIG;
constexpr std::size_t kNoSlot = kInterruptSlots;

enum TSlotState : int { kFree, kTaken, kArmed, kRemoved };

// Only lock-free atomics and plain bytes, so that the handler may read them.
struct TSlot {
    std::atomic<int> State{kFree};
    std::atomic<int> Folder{-1};
    std::array<char, kInterruptNameSize> Name{};
};

// How a signal was disposed of before the first save installed the handler.
struct TPrevious {
    struct sigaction Action {};
    bool Installed = false;
};

std::array<TSlot, kInterruptSlots> slots;       // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::array<TPrevious, kSignalCount> previous{}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
struct sigaction previousFileSizeAction {};     // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
bool fileSizeSignalIgnored = false;             // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex installMutex;                        // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
int installUsers = 0;                           // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// kEndingSignals and the real-time signals.
const sigset_t& EndingSignals() {
    static const sigset_t set = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : kEndingSignals) {
            sigaddset(&signals, signal);
        }
#ifdef SIGRTMIN
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            sigaddset(&signals, signal);
        }
#endif
        return signals;
    }();
    return set;
}

// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

bool IsDefault(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

void RemoveArmedFiles() noexcept {
    for (TSlot& slot : slots) {
        int armed = kArmed;
        if (slot.State.compare_exchange_strong(armed, kRemoved)) {
            ::unlinkat(slot.Folder.load(), slot.Name.data(), 0);
        }
    }
}

extern "C" void OnInterrupt(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    RemoveArmedFiles();
    const struct sigaction& before = previous[static_cast<std::size_t>(signal)].Action;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    } else {
        // The signal is blocked while this runs; once the handler returns it is delivered again,
        // now with the previous disposition, and ends the process as it would have.
        ::sigaction(signal, &before, nullptr);
        ::raise(signal);
    }
    // NOLINTEND(cppcoreguidelines-pro-type-union-access)
    errno = savedErrno;
}

void InstallHandlers() {
    struct sigaction handler {};
    handler.sa_sigaction = OnInterrupt; // NOLINT(cppcoreguidelines-pro-type-union-access)
    handler.sa_flags = SA_SIGINFO | SA_RESTART;
    handler.sa_mask = EndingSignals();
    for (int signal = 1; signal < kSignalCount; ++signal) {
        if (sigismember(&EndingSignals(), signal) != 1) {
            continue;
        }
        TPrevious& before = previous[static_cast<std::size_t>(signal)];
        if (::sigaction(signal, nullptr, &before.Action) != 0) {
            continue;
        }
        before.Installed = !IsIgnored(before.Action) && ::sigaction(signal, &handler, nullptr) == 0;
    }
    // Beyond the file size limit write() then fails with EFBIG, and the save says so.
    if (::sigaction(SIGXFSZ, nullptr, &previousFileSizeAction) == 0 && IsDefault(previousFileSizeAction)) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
        sigemptyset(&ignore.sa_mask);
        fileSizeSignalIgnored = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
}

void RestoreHandlers() {
    for (int signal = 1; signal < kSignalCount; ++signal) {
        TPrevious& before = previous[static_cast<std::size_t>(signal)];
        if (before.Installed) {
            ::sigaction(signal, &before.Action, nullptr);
            before.Installed = false;
        }
    }
    if (fileSizeSignalIgnored) {
        ::sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
        fileSizeSignalIgnored = false;
    }
}

std::size_t TakeSlot() noexcept {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int free = kFree;
        if (slots[i].State.compare_exchange_strong(free, kTaken)) {
            return i;
        }
    }
    return kNoSlot;
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt() : slot_(kNoSlot) {
    {
        const std::scoped_lock lock(installMutex);
        if (installUsers++ == 0) {
            InstallHandlers();
        }
    }
    slot_ = TakeSlot();
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    {
        const std::scoped_lock lock(installMutex);
        if (--installUsers == 0) {
            RestoreHandlers();
        }
    }
    if (slot_ != kNoSlot) {
        slots[slot_].State.store(kFree);
    }
}

void TRemoveOnInterrupt::Arm(int folderFd, std::string_view name) const noexcept {
    if (slot_ == kNoSlot || name.size() >= kInterruptNameSize) {
        return;
    }
    TSlot& slot = slots[slot_];
    slot.State.store(kTaken);
    std::memcpy(slot.Name.data(), name.data(), name.size());
    slot.Name[name.size()] = '\0';
    slot.Folder.store(folderFd);
    slot.State.store(kArmed);
}

void TRemoveOnInterrupt::Disarm() const noexcept {
    if (slot_ != kNoSlot) {
        int armed = kArmed;
        slots[slot_].State.compare_exchange_strong(armed, kTaken);
    }
}

bool TRemoveOnInterrupt::Removed() const noexcept {
    return slot_ != kNoSlot && slots[slot_].State.load() == kRemoved;
}

TInterruptsHeld::TInterruptsHeld() noexcept {
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &EndingSignals(), &previous_) == 0;
}

TInterruptsHeld::~TInterruptsHeld() {
    if (blocked_) {
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
}

} // namespace veltron::posix
