#include "platform/console.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <ios>
#include <poll.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace veltron {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

TStandardInputBuffer::int_type TStandardInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    ssize_t count = 0;
    while ((count = ::read(STDIN_FILENO, buffer_.data(), buffer_.size())) < 0) {
        if (errno != EINTR) {
            throw std::ios_base::failure("cannot read standard input", std::error_code(errno, std::system_category()));
        }
    }
    if (count == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return traits_type::to_int_type(*gptr());
}

std::streamsize TStandardInputBuffer::showmanyc() {
    int ready = 0;
    return ::ioctl(STDIN_FILENO, FIONREAD, &ready) == 0 && ready > 0 ? ready : 0;
}

bool WaitForStandardInput() {
    std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, 0, 0}}};
    while (::poll(watched.data(), watched.size(), -1) < 0) {
        if (errno != EINTR) {
            return true;
        }
    }
    return (watched[1].revents & (POLLERR | POLLHUP)) == 0;
}

TStandardStreamsAsUtf8::TStandardStreamsAsUtf8() {
#ifdef SIGXFSZ
    struct sigaction before {};
    if (::sigaction(SIGXFSZ, nullptr, &before) == 0 && (before.sa_flags & SA_SIGINFO) == 0 &&
        before.sa_handler == SIG_DFL) { // NOLINT(cppcoreguidelines-pro-type-union-access)
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
        sigemptyset(&ignore.sa_mask);
        FileSizeSignalIgnored_ = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
#endif
}

TStandardStreamsAsUtf8::~TStandardStreamsAsUtf8() {
#ifdef SIGXFSZ
    if (FileSizeSignalIgnored_) {
        struct sigaction restored {};
        restored.sa_handler = SIG_DFL; // NOLINT(cppcoreguidelines-pro-type-union-access)
        sigemptyset(&restored.sa_mask);
        ::sigaction(SIGXFSZ, &restored, nullptr);
    }
#endif
}

} // namespace veltron
