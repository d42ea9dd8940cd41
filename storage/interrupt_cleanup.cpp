/*
 * Deletes the temporary files of unfinished saves when a terminating signal arrives, then passes
 * the signal on. Each save holds a TRemoveOnInterrupt, which claims one of the static slots and
 * calls Arm and Disarm around the time its file exists. The handler takes no lock: it and the
 * saves agree through each slot's atomic state. The mutex guards only the count of users, by which
 * the first installs the handlers and the last restores the earlier ones.
 */
#include "storage/internal/interrupt_cleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace veltron {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
// One past the last index: marks a save that got no slot, for which Arm and Disarm do nothing.
constexpr std::size_t kNoSlot = kInterruptSlots;

// TakeSlot moves a slot from kFree to kTaken and Arm to kArmed; from there Disarm returns it to
// kTaken or the handler moves it to kRemoved. The destructor frees it.
enum TSlotState : int { kFree, kTaken, kArmed, kRemoved };

// Only lock-free atomics and plain bytes, so that the handler may read them.
struct TSlot {
    std::atomic<int> State{kFree};
    std::atomic<int> Folder{-1};
    std::array<char, kInterruptNameSize> Name{};
};

std::array<TSlot, kInterruptSlots> slots;                 // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::array<struct sigaction, kSignals.size()> previous{}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::array<bool, kSignals.size()> installed{};            // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex installMutex;                                  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
int installUsers = 0;                                     // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::size_t IndexOf(int signal) noexcept {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            return i;
        }
    }
    return 0;
}

void RemoveArmedFiles() noexcept {
    for (TSlot& slot : slots) {
        int armed = kArmed;
        // The exchange claims the slot, so a file is unlinked once even if handlers run in two
        // threads, and a slot whose name is still being written is passed over.
        if (slot.State.compare_exchange_strong(armed, kRemoved)) {
            ::unlinkat(slot.Folder.load(), slot.Name.data(), 0);
        }
    }
}

extern "C" void OnInterrupt(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    RemoveArmedFiles();
    // Files are removed before the earlier handler is called, since that one may never return.
    const struct sigaction& before = previous[IndexOf(signal)];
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
    sigemptyset(&handler.sa_mask);
    for (const int signal : kSignals) {
        // All three are blocked while the handler runs, so a second one cannot interrupt it in the
        // same thread.
        sigaddset(&handler.sa_mask, signal);
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
        const bool ignored = (previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN;
        // The earlier action is stored before the handler goes in, because the handler reads it. A
        // signal that is ignored or whose installation fails stays marked false, and
        // RestoreHandlers leaves it alone.
        installed[i] = !ignored && ::sigaction(kSignals[i], &handler, nullptr) == 0;
    }
}

void RestoreHandlers() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed[i]) {
            ::sigaction(kSignals[i], &previous[i], nullptr);
            installed[i] = false;
        }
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
        // Only the first user installs. A second installation would store OnInterrupt as its own
        // predecessor, and it would then call itself without end.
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
    // Takes the slot out of the handler's reach while name and folder change; kArmed is stored
    // last, once both are complete.
    slot.State.store(kTaken);
    std::memcpy(slot.Name.data(), name.data(), name.size());
    slot.Name[name.size()] = '\0';
    slot.Folder.store(folderFd);
    slot.State.store(kArmed);
}

void TRemoveOnInterrupt::Disarm() const noexcept {
    if (slot_ != kNoSlot) {
        // An exchange rather than a plain store, so that kRemoved survives and Removed can still
        // report it.
        int armed = kArmed;
        slots[slot_].State.compare_exchange_strong(armed, kTaken);
    }
}

bool TRemoveOnInterrupt::Removed() const noexcept {
    return slot_ != kNoSlot && slots[slot_].State.load() == kRemoved;
}

TInterruptsHeld::TInterruptsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals) {
        sigaddset(&held, signal);
    }
    // The old mask is kept so that the destructor restores exactly that: signals already blocked
    // before stay blocked, and nested holders work. If blocking failed, there is no mask to
    // restore.
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &held, &previous_) == 0;
}

TInterruptsHeld::~TInterruptsHeld() {
    if (blocked_) {
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
}

} // namespace veltron
