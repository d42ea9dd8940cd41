// Where a command-line program meets the operating system's text: its arguments, arriving in
// UTF-8, and its standard streams, which carry UTF-8 bytes as they are, with LF line ends, on every
// system.
#pragma once

#include <array>
#include <streambuf>
#include <string>
#include <vector>

namespace veltron {

// The arguments after the program name, in UTF-8. On Windows they are taken from the wide
// command line, so that no code page can lose what the user typed.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// While alive, the standard streams pass bytes unchanged (no CR added before LF, no end of
// input at Ctrl+Z) and a console shows and reads UTF-8; the console's own code pages come back
// at the end, since the console outlives the program. On POSIX systems output beyond the file
// size limit (ulimit -f) fails as any other failed write, instead of ending the process by SIGXFSZ
// without a word (unless the program handles that signal itself).
// Waits until standard input has something to read, or ends, as a read of it would. False at once
// should standard output lead nowhere meanwhile (the program that read it went away), so that a
// program waiting for more input notices that nobody reads its answers, also with SIGPIPE
// ignored. True where the system cannot tell (Windows, an output that is a file): the read then
// waits as before.
[[nodiscard]] bool WaitForStandardInput();

// The process's standard input as a stream buffer that reads the system's handle itself, so that
// a read that fails is known as such: underflow throws std::ios_base::failure with the system's
// reason (EISDIR for a folder given as input, ...), where the C++ library's own buffer may just
// end the input. What can be read without waiting is known too (in_avail), where the system tells.
class TStandardInputBuffer final : public std::streambuf {
protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    std::array<char, std::size_t{64} * 1024> buffer_{};
};

class TStandardStreamsAsUtf8 {
public:
    TStandardStreamsAsUtf8();
    // Restores the console's code pages on Windows, SIGXFSZ on POSIX systems.
    ~TStandardStreamsAsUtf8(); // NOLINT(performance-trivially-destructible): not so on Windows
    TStandardStreamsAsUtf8(const TStandardStreamsAsUtf8&) = delete;
    TStandardStreamsAsUtf8& operator=(const TStandardStreamsAsUtf8&) = delete;
    TStandardStreamsAsUtf8(TStandardStreamsAsUtf8&&) = delete;
    TStandardStreamsAsUtf8& operator=(TStandardStreamsAsUtf8&&) = delete;

private:
    // The console's code pages to restore, on Windows only; 0: nothing to restore.
    [[maybe_unused]] unsigned OutputCodePage_ = 0;
    [[maybe_unused]] unsigned InputCodePage_ = 0;
    // POSIX: SIGXFSZ was at its default action, and is ignored while this lives.
    [[maybe_unused]] bool FileSizeSignalIgnored_ = false;
};

} // namespace veltron
