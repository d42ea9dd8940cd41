#include "platform/mapped_file.h"

#include "platform/internal/mapped_ranges.h"

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace veltron {
namespace {

struct sigaction previousBusHandler {};   // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
struct sigaction previousLeaseHandler {}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void WriteAll(const std::string& text) noexcept {
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written <= 0) {
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

// A signal that is not about a kept mapping goes on as if our handler were not there: to the
// handler before it, or to the default action, which a fault that comes again on return then
// takes, and which a signal sent by kill is raised once more to take.
void HandOn(const struct sigaction& previous, int signal, siginfo_t* info, void* context) {
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL);
    if (info == nullptr || info->si_code <= 0) {
        std::raise(signal);
    }
}

// Writes the mapping's text once and ends the process; a thread that comes second waits for the end.
[[noreturn]] void EndWith(const std::string& text) noexcept {
    if (mapped_ranges::FirstToEnd()) {
        WriteAll(text);
        ::_exit(mapped_ranges::ExitStatus());
    }
    for (;;) {
        ::pause();
    }
}

// SIGBUS. A fault in a kept mapping (the file was cut short under it) ends the process with the
// mapping's text; only async-signal-safe calls here.
void OnBusError(int signal, siginfo_t* info, void* context) {
    if (info != nullptr && info->si_code > 0) { // raised by the fault itself, not sent
        if (const std::string* text = mapped_ranges::TextAt(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
            EndWith(*text);
        }
    }
    HandOn(previousBusHandler, signal, info, context);
}

#if defined(F_SETLEASE)
bool LeaseBroken(std::intptr_t guard) noexcept {
    return guard != 0 && ::fcntl(static_cast<int>(guard), F_GETLEASE) != F_RDLCK;
}

// SIGIO, as the system tells a lease's holder that another program opens the file to write it or
// cuts it short (and holds that program back until the lease is let go): the process ends with
// the mapping's text before the file changes, so that no answer comes from changed bytes.
void OnLeaseBreak(int signal, siginfo_t* info, void* context) {
    if (const std::string* text = mapped_ranges::TextOfBrokenGuard(LeaseBroken)) {
        EndWith(*text);
    }
    if (previousLeaseHandler.sa_handler != SIG_IGN) {
        HandOn(previousLeaseHandler, signal, info, context);
    }
}
#endif

// A descriptor of its own on the open file, holding a read lease, so that the file's bytes cannot
// change while it is mapped; 0 when the system gives none (another system, a file of another
// owner, one that a program holds open for writing): the file is then read instead. Never 0
// itself, so that 0 means none.
int LeasedDescriptor(int file) noexcept {
#if defined(F_SETLEASE)
    constexpr int kLowestDescriptor = 3;
    const int guard = ::fcntl(file, F_DUPFD_CLOEXEC, kLowestDescriptor);
    if (guard < 0) {
        return 0;
    }
    if (::fcntl(guard, F_SETLEASE, F_RDLCK) != 0) {
        ::close(guard);
        return 0;
    }
    return guard;
#else
    static_cast<void>(file);
    return 0;
#endif
}

std::size_t PageSize() noexcept {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t RoundedToPages(std::size_t bytes) noexcept {
    return (bytes + PageSize() - 1) / PageSize() * PageSize();
}

// The file's pages, followed by zeroed memory of this process's own where the last page has no
// room for the spare bytes: a page wholly beyond the file's end must not be mapped from the file,
// as a read of it faults.
char* MapWithRoom(int file, std::size_t filePages, std::size_t mapped) {
    constexpr int kProtection = PROT_READ | PROT_WRITE;
    if (filePages == mapped) {
        void* bytes = ::mmap(nullptr, mapped, kProtection, MAP_PRIVATE, file, 0);
        return bytes == MAP_FAILED ? nullptr : static_cast<char*>(bytes);
    }
    void* area = ::mmap(nullptr, mapped, kProtection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    if (::mmap(area, filePages, kProtection, MAP_PRIVATE | MAP_FIXED, file, 0) == MAP_FAILED) {
        ::munmap(area, mapped);
        return nullptr;
    }
    return static_cast<char*>(area);
}

} // namespace

namespace mapped_ranges {

void InstallFaultHandler() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusHandler);
#if defined(F_SETLEASE)
    action.sa_sigaction = OnLeaseBreak;
    ::sigaction(SIGIO, &action, &previousLeaseHandler);
#endif
}

} // namespace mapped_ranges

std::optional<TMappedBytes> MapFile(std::intptr_t file, std::size_t size, std::size_t spareBytes,
                                    std::string_view faultMessage) {
    if (!MappedFileFaultsEndProcess() || size == 0) {
        return std::nullopt;
    }
    // The lease comes before the first read of the mapping: whatever another program wrote before
    // is what is read, and nothing it writes afterwards.
    const int guard = LeasedDescriptor(static_cast<int>(file));
    if (guard == 0) {
        return std::nullopt;
    }
    const std::size_t filePages = RoundedToPages(size);
    const std::size_t mapped = RoundedToPages(size + spareBytes);
    char* bytes = MapWithRoom(static_cast<int>(file), filePages, mapped);
    if (bytes == nullptr) {
        ::close(guard);
        return std::nullopt;
    }
    if (!mapped_ranges::Keep(bytes, filePages, faultMessage, guard)) {
        ::munmap(bytes, mapped);
        ::close(guard);
        return std::nullopt;
    }
    return TMappedBytes{bytes, size, mapped};
}

void UnmapFile(char* bytes, std::size_t mapped) noexcept {
    const std::intptr_t guard = mapped_ranges::Forget(bytes);
    ::munmap(bytes, mapped);
    if (guard != 0) {
        ::close(static_cast<int>(guard));
    }
}

} // namespace veltron
