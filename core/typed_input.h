// A phrase as players type it, read before the analysis: a line end is never part of the phrase,
// and a lenient reading takes other blanks for spaces and drops punctuation around words.
#pragma once

#include <string>
#include <string_view>

namespace veltron {

// How the bytes that separate or surround words are read.
enum class TInputReading {
    // Only the space separates words; every other byte is part of its word.
    AsTyped,
    // Also a tab or a no-break space (A0 hex) separates words, and the marks . , ! ? ; : and the
    // quotes « » " ' are dropped at the start and the end of every word.
    Lenient,
};

// The phrase without the line end that a line read or pasted brings: any run of \r and \n at its end.
[[nodiscard]] std::string_view WithoutLineEnd(std::string_view phrase) noexcept;

// The phrase (Windows-1251) as the reading takes it, into read (replaced): a copy for AsTyped.
void ReadPhrase(std::string_view phrase, TInputReading reading, std::string& read);

} // namespace veltron
