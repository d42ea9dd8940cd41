/*
 * Flattens one analysis result into two growing blocks, 32-bit words and UTF-16 units, which the
 * reader walks in parallel. Begin resets both and writes a three-word header, ReportLine may then
 * run any number of times, and End appends the remaining fields and fills in the header. Texts
 * carry no offsets: a text's length goes to the words and its units to the other block, so both
 * must be appended in the same order. Refused replaces the words with a short record that points
 * to JSON.
 */
#include "web/src/result_record.h"

#include "core/codepage.h"
#include "core/outcome.h"

#include <algorithm>
#include <array>

namespace veltron::web {
namespace {

// The room a record keeps for the next one; a larger one (a long phrase's) goes back.
constexpr std::size_t kKeptTextUnits = std::size_t{64} << 10U;
// Both limits are compared with Room(), which counts items and not bytes: 16384 words are 64 KiB,
// and the 65536 text units above are 128 KiB.
constexpr std::size_t kKeptWords = std::size_t{16} << 10U;

// Every Windows-1251 byte's one UTF-16 code unit (the code page lies within the first plane).
const std::array<char16_t, 256>& Utf16Units() {
    // Built on the first call and shared by every later one, so converting a byte costs one
    // lookup.
    static const std::array<char16_t, 256> units = [] {
        std::array<char16_t, 256> table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            table[byte] = static_cast<char16_t>(Cp1251ToCodePoint(static_cast<char>(byte)));
        }
        return table;
    }();
    return units;
}

} // namespace

void TResultRecord::Begin(std::string_view phrase) {
    // Release drops the storage while Clear only resets the size. Giving room back waits until
    // here because the finished record is still read from these blocks after End.
    if (texts_.Room() > kKeptTextUnits) {
        texts_.Release();
    }
    if (words_.Room() > kKeptWords) {
        words_.Release();
    }
    texts_.Clear();
    words_.Clear();
    std::fill_n(words_.Extend(3), 3, 0); // a result; the block's address and length once it is complete
    Text(phrase);
    // Remembers an index, not a pointer, since a later Push may move the words. The count starts
    // at 0 and ReportLine raises it, as the number of lines is not known yet.
    reportCountAt_ = words_.Size();
    words_.Push(0);
}

void TResultRecord::ReportLine(std::string_view line) {
    ++words_[reportCountAt_];
    Text(line);
}

void TResultRecord::End(const TSetAnalysisResult& result, const std::vector<TNamedCommand>& commands,
                        const TItemList& items, std::span<const TSuggestion> suggestions) {
    Text(OutcomeName(result.Outcome));
    Numbers(result.Parameters);
    OptionalNumber(result.Match.Template);
    Numbers(result.Match.Objects);
    // The names form a list of their own, so the count already written by Numbers is repeated.
    Number(result.Match.Objects.size());
    for (const std::size_t object : result.Match.Objects) {
        Name(items, object);
    }
    // An index outside commands makes at() throw; the block's address and length in the header are
    // then still 0.
    const TNamedCommand* command = result.Command ? &commands.at(*result.Command) : nullptr;
    Number(command != nullptr ? 1 : 0);
    if (command != nullptr) {
        Utf8Text(command->Name);
    }
    // The verb is an index into the command's own verbs, so without a command it is written as
    // absent even if result.Verb is set.
    Number(command != nullptr && result.Verb ? 1 : 0);
    if (command != nullptr && result.Verb) {
        Text(command->Command.Verbs.at(*result.Verb));
    }
    Number(result.Match.Candidates.size());
    for (const std::vector<std::size_t>& candidates : result.Match.Candidates) {
        Numbers(candidates);
    }
    Failure(result.Failure);
    Suggestions(result.Outcome, suggestions, commands);
    // The block is complete, so its address no longer moves.
    words_[1] =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(texts_.Data())); // NOLINT(*-reinterpret-cast)
    words_[2] = static_cast<std::uint32_t>(texts_.Size());
}

void TResultRecord::Refused(const char16_t* json) {
    // Discards whatever Begin or ReportLine had written, so this works at any stage. Only the
    // address of json is stored, so its text must outlive the reading of the record.
    words_.Clear();
    std::fill_n(words_.Extend(3), 3, 0);
    words_[0] = 1;
    words_[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(json)); // NOLINT(*-reinterpret-cast)
}

void TResultRecord::Numbers(const std::vector<std::size_t>& numbers) {
    Number(numbers.size());
    for (const std::size_t number : numbers) {
        Number(number);
    }
}

void TResultRecord::OptionalNumber(const std::optional<std::size_t>& number) {
    Number(number ? 1 : 0);
    if (number) {
        Number(*number);
    }
}

void TResultRecord::Text(std::string_view cp1251) {
    Number(cp1251.size());
    Units(cp1251);
}

// The object's name as NominativeName makes it (the qualifying word's nominative and a space, when
// it has one, then the main word's), without making it first.
void TResultRecord::Name(const TItemList& items, std::size_t object) {
    // The length is measured from here once the units are written. It may follow them because
    // words and units lie in separate blocks: a stem of 3, an ending of 2, the space and a main
    // word of 5 give 11.
    const std::size_t at = texts_.Size();
    const std::string_view prefixStem = items.Slot(object, kPrefixStemSlot);
    const std::string_view prefixEnding = items.Slot(object, kPrefixStemSlot + 1);
    if (!prefixStem.empty() || !prefixEnding.empty()) {
        Units(prefixStem);
        Units(prefixEnding);
        texts_.Push(u' ');
    }
    Units(items.Slot(object, kMainStemSlot));
    Units(items.Slot(object, kMainStemSlot + 1));
    Number(texts_.Size() - at);
}

void TResultRecord::Units(std::string_view cp1251) {
    const std::array<char16_t, 256>& units = Utf16Units();
    // Filled through a pointer that stays good only until the next Extend. The index goes through
    // unsigned char because a plain char may be negative: byte 0xC0 must pick entry 192, which is
    // U+0410.
    char16_t* out = texts_.Extend(cp1251.size());
    for (const char byte : cp1251) {
        *out++ = units[static_cast<unsigned char>(byte)];
    }
}

// As JSON writes a UTF-8 text: a byte that breaks the encoding is U+FFFD. ASCII and the two-byte
// sequences (all of Cyrillic) are read here, the rest by DecodeUtf8.
void TResultRecord::Utf8Text(std::string_view utf8) {
    const std::size_t at = texts_.Size();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80U) {
            texts_.Push(static_cast<char16_t>(lead));
            ++pos;
            continue;
        }
        // At the end of the text 0 stands in for the missing byte; it is no continuation byte, so
        // a cut-off sequence falls through to DecodeUtf8.
        const auto next = pos + 1 < utf8.size() ? static_cast<unsigned char>(utf8[pos + 1]) : 0U;
        // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in overlong form.
        // Example: D0 96 gives 0x10 << 6 | 0x16 = U+0416.
        if (lead >= 0xC2U && lead <= 0xDFU && (next & 0xC0U) == 0x80U) {
            texts_.Push(static_cast<char16_t>(((lead & 0x1FU) << 6U) | (next & 0x3FU)));
            pos += 2;
            continue;
        }
        // On failure only one byte is skipped, wherever DecodeUtf8 left pos, so a valid character
        // right after a broken lead is still read.
        const std::size_t start = pos;
        const std::optional<char32_t> codePoint = DecodeUtf8(utf8, pos);
        if (!codePoint) {
            texts_.Push(u'\uFFFD');
            pos = start + 1;
        } else if (*codePoint > 0xFFFFU) {
            // Beyond the first plane a code point takes a surrogate pair: U+1F600 leaves 0xF600,
            // whose upper bits 0x3D give D83D and lower bits 0x200 give DE00.
            const char32_t beyond = *codePoint - 0x10000U;
            texts_.Push(static_cast<char16_t>(0xD800U + (beyond >> 10U)));
            texts_.Push(static_cast<char16_t>(0xDC00U + (beyond & 0x3FFU)));
        } else {
            texts_.Push(static_cast<char16_t>(*codePoint));
        }
    }
    // Counts UTF-16 units, not bytes or characters, so a surrogate pair adds two.
    Number(texts_.Size() - at);
}

void TResultRecord::Failure(const std::optional<TFailure>& failure) {
    Number(failure ? 1 : 0);
    if (!failure) {
        return;
    }
    Text(FailureReasonName(failure->Reason));
    Text(failure->Word);
    Number(failure->Position);
    OptionalNumber(failure->Template);
    OptionalNumber(failure->Element);
    Numbers(failure->Objects);
}

void TResultRecord::Suggestions(TOutcome outcome, std::span<const TSuggestion> suggestions,
                                const std::vector<TNamedCommand>& commands) {
    // For an unknown verb the holders are indices into commands and are written as names;
    // otherwise the indices themselves are written. The flag goes first so that the reader knows
    // which form follows.
    const bool verbForms = outcome == TOutcome::UnknownVerb;
    Number(verbForms ? 1 : 0);
    Number(suggestions.size());
    for (const TSuggestion& suggestion : suggestions) {
        Text(suggestion.Text);
        if (!verbForms) {
            Numbers(suggestion.Holders);
            continue;
        }
        Number(suggestion.Holders.size());
        for (const std::size_t holder : suggestion.Holders) {
            Utf8Text(commands.at(holder).Name);
        }
    }
}

} // namespace veltron::web
