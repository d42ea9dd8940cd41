#include "platform/console.h"

#include "platform/windows/internal.h"
#include "platform/windows/windows_headers.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <ios>
#include <memory>
#include <shellapi.h> // CommandLineToArgvW, left out by WIN32_LEAN_AND_MEAN
#include <system_error>

namespace veltron {
namespace {

struct TLocalFree {
    void operator()(wchar_t** block) const noexcept { LocalFree(static_cast<HLOCAL>(block)); }
};

} // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<wchar_t*, TLocalFree> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide) {
        return {argv + 1, argv + argc}; // cannot happen short of memory; the C runtime's view then
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.push_back(windows::Narrow(wide.get()[i]));
    }
    return args;
}

TStandardInputBuffer::int_type TStandardInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    DWORD count = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer_.data(), static_cast<DWORD>(buffer_.size()), &count, nullptr) ==
        0) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) {
            return traits_type::eof(); // the writing end of a pipe closed: the end of the input
        }
        throw std::ios_base::failure("cannot read standard input",
                                     std::error_code(static_cast<int>(failure), std::system_category()));
    }
    if (count == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return traits_type::to_int_type(*gptr());
}

std::streamsize TStandardInputBuffer::showmanyc() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
        DWORD ready = 0;
        return PeekNamedPipe(input, nullptr, 0, nullptr, &ready, nullptr) != 0 ? static_cast<std::streamsize>(ready)
                                                                               : 0;
    }
    case FILE_TYPE_DISK: {
        LARGE_INTEGER size{};
        LARGE_INTEGER at{};
        if (GetFileSizeEx(input, &size) != 0 && SetFilePointerEx(input, LARGE_INTEGER{}, &at, FILE_CURRENT) != 0 &&
            size.QuadPart > at.QuadPart) {
            return static_cast<std::streamsize>(size.QuadPart - at.QuadPart);
        }
        return 0;
    }
    default:
        return 0; // a console: a read waits for a line
    }
}

bool WaitForStandardInput() {
    return true;
}

TStandardStreamsAsUtf8::TStandardStreamsAsUtf8() {
    for (std::FILE* stream : {stdin, stdout, stderr}) {
        _setmode(_fileno(stream), _O_BINARY);
    }
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 ||
        GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0) {
        OutputCodePage_ = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0) {
        InputCodePage_ = GetConsoleCP();
        SetConsoleCP(CP_UTF8);
    }
}

TStandardStreamsAsUtf8::~TStandardStreamsAsUtf8() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (OutputCodePage_ != 0) {
        SetConsoleOutputCP(OutputCodePage_);
    }
    if (InputCodePage_ != 0) {
        SetConsoleCP(InputCodePage_);
    }
}

} // namespace veltron
