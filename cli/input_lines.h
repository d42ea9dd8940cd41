// The lines of an input stream, read in chunks, each at most a limit long: a longer line is
// passed over to its end without being held, so that endless input (/dev/zero) cannot fill the
// memory. Before it waits for more input, the reader says so, so that the answers to the lines
// read so far can go out first (a program on the other end of a pipe waits for them); it may then
// end the input, for nobody reads the answers any more.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltron::cli {

class TInputLines {
public:
    enum class TResult { Line, TooLong, End };

    // Throws std::ios_base::failure when the stream cannot be read.
    // beforeWaiting returns false to end the input there.
    TInputLines(std::istream& in, std::size_t maxLength, std::function<bool()> beforeWaiting);

    // The next line without its line end (LF, and every CR before it or at the very end); a byte
    // order mark at the very start is not part of the first line. TooLong, for a line longer than
    // the limit without its line end, leaves line empty.
    TResult Next(std::string& line);

    // The line ends already read and not yet passed by Next: how many more lines are waiting at
    // least, without a wait for input.
    [[nodiscard]] std::size_t LinesWaiting() const noexcept;

private:
    bool Refill();

    std::istream& in_;
    std::size_t maxLength_;
    std::function<bool()> beforeWaiting_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atStart_ = true;
};

} // namespace veltron::cli
