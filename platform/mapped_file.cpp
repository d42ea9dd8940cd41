#include "platform/mapped_file.h"

#include "platform/internal/mapped_ranges.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace veltron {
namespace {

// A process keeps a few files mapped at most (veltron-cli one dictionary); beyond that the files
// are read.
constexpr std::size_t kMaxKept = 8;

// One kept mapping. A fault handler reads it without a lock: Begin is set before End when the
// range is kept and End cleared before Begin when it is forgotten, so no address ever lies in a
// half-made range.
struct TKeptRange {
    std::atomic<std::uintptr_t> Begin{0};
    std::atomic<std::uintptr_t> End{0};
    std::atomic<const std::string*> Text{nullptr};
    std::atomic<std::intptr_t> Guard{0};
};

struct TKept {
    std::mutex Lock; // for Keep, Forget and the setting up; never taken in a fault
    std::array<TKeptRange, kMaxKept> Ranges;
    std::array<std::unique_ptr<std::string>, kMaxKept> Texts;
    std::function<std::string(std::string_view)> Render;
    std::atomic<int> ExitStatus{0};
    std::atomic<bool> Ending{false};
    std::atomic<bool> Ended{false};
};

TKept& Kept() {
    static TKept kept; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
    return kept;
}

std::uintptr_t AddressOf(const char* bytes) noexcept {
    return reinterpret_cast<std::uintptr_t>(bytes); // NOLINT(*-reinterpret-cast)
}

} // namespace

namespace mapped_ranges {

bool Keep(const char* begin, std::size_t size, std::string_view message, std::intptr_t guard) {
    TKept& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    for (std::size_t slot = 0; slot < kMaxKept; ++slot) {
        TKeptRange& range = kept.Ranges[slot];
        if (range.Begin.load() != 0) {
            continue;
        }
        kept.Texts[slot] = std::make_unique<std::string>(kept.Render ? kept.Render(message) : std::string(message));
        range.Text.store(kept.Texts[slot].get());
        range.Guard.store(guard);
        range.Begin.store(AddressOf(begin));
        range.End.store(AddressOf(begin) + size);
        return true;
    }
    return false;
}

std::intptr_t Forget(const char* begin) noexcept {
    TKept& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    for (std::size_t slot = 0; slot < kMaxKept; ++slot) {
        TKeptRange& range = kept.Ranges[slot];
        if (range.Begin.load() == AddressOf(begin)) {
            range.End.store(0);
            range.Begin.store(0);
            range.Text.store(nullptr);
            kept.Texts[slot].reset();
            return range.Guard.exchange(0);
        }
    }
    return 0;
}

const std::string* TextAt(std::uintptr_t address) noexcept {
    for (const TKeptRange& range : Kept().Ranges) {
        const std::uintptr_t begin = range.Begin.load();
        if (begin != 0 && address >= begin && address < range.End.load()) {
            return range.Text.load();
        }
    }
    return nullptr;
}

const std::string* TextOfBrokenGuard(bool (*broken)(std::intptr_t guard) noexcept) noexcept {
    for (const TKeptRange& range : Kept().Ranges) {
        if (range.Begin.load() != 0 && broken(range.Guard.load())) {
            return range.Text.load();
        }
    }
    return nullptr;
}

int ExitStatus() noexcept {
    return Kept().ExitStatus.load();
}

bool FirstToEnd() noexcept {
    return !Kept().Ended.exchange(true);
}

} // namespace mapped_ranges

void EndProcessOnMappedFileFault(int exitStatus, std::function<std::string(std::string_view message)> render) {
    TKept& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    kept.Render = std::move(render);
    kept.ExitStatus.store(exitStatus);
    if (!kept.Ending.load()) {
        mapped_ranges::InstallFaultHandler();
        kept.Ending.store(true);
    }
}

bool MappedFileFaultsEndProcess() noexcept {
    return Kept().Ending.load();
}

} // namespace veltron
