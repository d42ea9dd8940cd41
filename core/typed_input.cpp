/*
 * Prepares a typed phrase for the analysis one Windows-1251 byte at a time, keeping no state
 * between calls. A lenient reading walks the phrase once, writing a space for every blank and the
 * trimmed middle for every word. Marks inside a word stay, since trimming works only inward from
 * its two ends.
 */
#include "core/typed_input.h"

#include <array>

namespace veltron {
namespace {

constexpr char kTab = '\t';
constexpr char kNoBreakSpace = '\xA0';

// The marks dropped around a word: . , ! ? ; : « » " '
constexpr std::array<bool, 256> kEdgeMarks = [] {
    std::array<bool, 256> marks{};
    for (const char mark : {'.', ',', '!', '?', ';', ':', '"', '\'', '\xAB', '\xBB'}) {
        // The cast matters where char is signed: « would otherwise be a negative index.
        marks.at(static_cast<unsigned char>(mark)) = true;
    }
    return marks;
}();

bool IsEdgeMark(char c) noexcept {
    return kEdgeMarks.at(static_cast<unsigned char>(c));
}

bool SeparatesLeniently(char c) noexcept {
    return c == ' ' || c == kTab || c == kNoBreakSpace;
}

} // namespace

std::string_view WithoutLineEnd(std::string_view phrase) noexcept {
    const std::size_t last = phrase.find_last_not_of("\r\n");
    return phrase.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

void ReadPhrase(std::string_view phrase, TInputReading reading, std::string& read) {
    if (reading == TInputReading::AsTyped) {
        read.assign(phrase);
        return;
    }
    // The phrase must not be a view of read itself, whose bytes are dropped here before the phrase
    // is walked.
    read.clear();
    for (std::size_t pos = 0; pos < phrase.size();) {
        if (SeparatesLeniently(phrase[pos])) {
            // Blanks are not merged, and a word of marks alone leaves nothing between its blanks:
            // "a , b" becomes a, two spaces, b.
            read.push_back(' ');
            ++pos;
            continue;
        }
        std::size_t wordEnd = pos;
        while (wordEnd < phrase.size() && !SeparatesLeniently(phrase[wordEnd])) {
            ++wordEnd;
        }
        std::string_view word = phrase.substr(pos, wordEnd - pos);
        while (!word.empty() && IsEdgeMark(word.front())) {
            word.remove_prefix(1);
        }
        while (!word.empty() && IsEdgeMark(word.back())) {
            word.remove_suffix(1);
        }
        read.append(word);
        pos = wordEnd;
    }
}

} // namespace veltron
