/*
 * Reads a stream line by line with a limit on line length, through one buffer of its own. Next
 * takes bytes between pos_ and end_ and calls Refill when they are used up. Refill takes what is
 * ready without blocking and calls beforeWaiting_ before it may have to wait, so a caller can send
 * out pending answers first.
 */
#include "cli/input_lines.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <string_view>
#include <utility>

namespace veltron::cli {
namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void DropTrailingCarriageReturns(std::string& line) {
    const auto last = line.find_last_not_of('\r');
    // "ab\r\r" becomes "ab", and a line of nothing but CRs becomes empty; CRs inside the line
    // stay.
    line.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace

TInputLines::TInputLines(std::istream& in, std::size_t maxLength, std::function<bool()> beforeWaiting)
    : in_(in), maxLength_(maxLength), beforeWaiting_(std::move(beforeWaiting)), buffer_(kChunkSize) {}

TInputLines::TResult TInputLines::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !Refill()) {
            if (!any) {
                return TResult::End;
            }
            break; // a last line without a line end
        }
        any = true;
        const char* start = buffer_.data() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : end_ - pos_;
        if (!tooLong) {
            // The limit is on the line without its line end: bytes beyond it may only be the CRs
            // before the LF, which are counted off instead of held.
            const std::size_t kept = std::min(length, maxLength_ - line.size());
            line.append(start, kept);
            const std::string_view beyond(start + kept, length - kept);
            if (beyond.find_first_not_of('\r') != std::string_view::npos) {
                tooLong = true;
                // Swapping releases the memory, which clear would keep. The rest of the line is
                // still consumed, so the next call starts at the next line.
                std::string().swap(line);
            }
        }
        pos_ += length;
        if (newline != nullptr) {
            ++pos_;
            break;
        }
    }
    // Cleared even when the first line is too long, so a byte order mark is removed at the start
    // of the input and nowhere else.
    const bool first = std::exchange(atStart_, false);
    if (tooLong) {
        return TResult::TooLong;
    }
    if (first && line.starts_with(kUtf8ByteOrderMark)) {
        line.erase(0, kUtf8ByteOrderMark.size());
    }
    DropTrailingCarriageReturns(line);
    return TResult::Line;
}

std::size_t TInputLines::LinesWaiting() const noexcept {
    // Counts line ends in the buffer alone; bytes still in the stream and an unfinished last line
    // are left out.
    return static_cast<std::size_t>(std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                               buffer_.begin() + static_cast<std::ptrdiff_t>(end_), '\n'));
}

// Takes what the stream holds ready; only when it holds nothing does it wait for more, once.
bool TInputLines::Refill() {
    std::streambuf& source = *in_.rdbuf();
    std::streamsize ready = source.in_avail();
    if (ready <= 0) {
        // sgetc may block but consumes nothing. A false from beforeWaiting_ is treated like the
        // end of the input.
        if (!beforeWaiting_() || source.sgetc() == std::char_traits<char>::eof()) {
            return false;
        }
        // in_avail may still report nothing after a successful wait, yet one byte is certain to be
        // there.
        ready = std::max<std::streamsize>(source.in_avail(), 1);
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(
        source.sgetn(buffer_.data(), std::min(ready, static_cast<std::streamsize>(buffer_.size()))));
    return end_ > 0;
}

} // namespace veltron::cli
