#include "platform/console.h"

#include "platform/windows/internal.h"
#include "platform/windows/windows_headers.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <shellapi.h> // CommandLineToArgvW, left out by WIN32_LEAN_AND_MEAN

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
