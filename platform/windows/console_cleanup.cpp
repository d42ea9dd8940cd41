#include "platform/windows/console_cleanup.h"

#include "platform/windows/windows_headers.h"

#include <array>
#include <atomic>
#include <mutex>

namespace veltron::windows {
namespace {

constexpr std::size_t kNoSlot = kConsoleSlots;
// How long the handler waits for a file being put in place: far longer than a rename takes, far
// shorter than the 5 s the system gives a closing console.
constexpr int kSwapWaitMilliseconds = 2000;

enum TSlotState : int { kFree, kTaken, kArmed, kSwapping, kRemoving, kRemoved };

// Path is written only while the slot is kTaken, and read by the handler only once it has moved
// the slot from kArmed to kRemoving.
struct TSlot {
    std::atomic<int> State{kFree};
    std::wstring Path;
};

std::array<TSlot, kConsoleSlots> slots; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex installMutex;                // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
int installUsers = 0;                   // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool EndsTheProcess(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return true;
    default:
        return false;
    }
}

void RemoveArmedFile(TSlot& slot) {
    for (int waited = 0; slot.State.load() == kSwapping && waited < kSwapWaitMilliseconds; ++waited) {
        ::Sleep(1);
    }
    int armed = kArmed;
    if (slot.State.compare_exchange_strong(armed, kRemoving)) {
        ::DeleteFileW(slot.Path.c_str());
        slot.State.store(kRemoved);
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (EndsTheProcess(event)) {
        for (TSlot& slot : slots) {
            RemoveArmedFile(slot);
        }
    }
    return FALSE;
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

TRemoveOnConsoleEvent::TRemoveOnConsoleEvent() : slot_(kNoSlot) {
    {
        const std::scoped_lock lock(installMutex);
        if (installUsers++ == 0) {
            ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        }
    }
    slot_ = TakeSlot();
}

TRemoveOnConsoleEvent::~TRemoveOnConsoleEvent() {
    static_cast<void>(Disarm());
    if (slot_ != kNoSlot) {
        slots[slot_].Path.clear();
        slots[slot_].State.store(kFree);
    }
    const std::scoped_lock lock(installMutex);
    if (--installUsers == 0) {
        ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    }
}

void TRemoveOnConsoleEvent::Arm(const std::wstring& path) {
    if (slot_ == kNoSlot) {
        return;
    }
    slots[slot_].Path = path;
    slots[slot_].State.store(kArmed);
}

bool TRemoveOnConsoleEvent::BeginSwap() noexcept {
    if (slot_ == kNoSlot) {
        return true;
    }
    int armed = kArmed;
    return slots[slot_].State.compare_exchange_strong(armed, kSwapping);
}

void TRemoveOnConsoleEvent::EndSwap(bool swapped) noexcept {
    if (slot_ != kNoSlot) {
        slots[slot_].State.store(swapped ? kTaken : kArmed);
    }
}

bool TRemoveOnConsoleEvent::Disarm() noexcept {
    if (slot_ == kNoSlot) {
        return true;
    }
    TSlot& slot = slots[slot_];
    int armed = kArmed;
    if (slot.State.compare_exchange_strong(armed, kTaken) || armed == kTaken) {
        return true;
    }
    while (slot.State.load() == kRemoving) {
        ::Sleep(1);
    }
    return false;
}

} // namespace veltron::windows
