#include "cli/text_edges.h"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <windows.h>
#endif

namespace veltron::cli {

#ifdef _WIN32

namespace {

std::string Utf8FromWide(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1)); // without the terminating zero
    return result;
}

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
        args.push_back(Utf8FromWide(wide.get()[i]));
    }
    return args;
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

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

TStandardStreamsAsUtf8::TStandardStreamsAsUtf8() = default;
TStandardStreamsAsUtf8::~TStandardStreamsAsUtf8() = default;

#endif

} // namespace veltron::cli
