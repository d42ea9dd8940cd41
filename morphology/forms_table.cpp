#include "morphology/forms_table.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <zlib.h>

namespace veltron::morphology {
namespace {

constexpr std::string_view kHeader = "veltron-morphology 1";
constexpr std::size_t kMaxCompressedSize = std::size_t{64} << 20;
constexpr std::size_t kMaxTableSize = std::size_t{256} << 20;
// How many entries of one shared ending the guess weighs at most: enough for a clear majority,
// few enough to keep a guess in microseconds.
constexpr std::size_t kGuessSample = 2000;
constexpr std::size_t kGuessScan = 20000;
// A dictionary word the corpus met weighs this much more per frequency class than one it never met.
constexpr std::size_t kFrequencyWeight = 1;

constexpr std::uint8_t kGenderMask = 0x03;
constexpr std::uint8_t kAnimateBit = 0x04;
constexpr std::uint8_t kCommonBit = 0x08;
constexpr std::uint8_t kAdjectiveBit = 0x10;
constexpr unsigned kFrequencyShift = 5;
constexpr std::size_t kMaxFrequency = 7;

[[noreturn]] void Corrupt(std::string_view what) {
    throw std::runtime_error("the case-form table is damaged: " + std::string(what));
}

std::string Inflate(std::span<const unsigned char> compressed) {
    if (compressed.size() < 18 || compressed.size() > kMaxCompressedSize) {
        Corrupt("not a gzip stream");
    }
    // The gzip trailer ends with the uncompressed size (modulo 2^32, ample for this table).
    const auto* tail = compressed.data() + compressed.size() - 4;
    const std::size_t size = tail[0] | (tail[1] << 8U) | (tail[2] << 16U) | (std::size_t{tail[3]} << 24U);
    if (size > kMaxTableSize) {
        Corrupt("too large");
    }
    std::string text(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    stream.next_in = const_cast<unsigned char*>(
        compressed.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast): zlib's API is not const
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out =
        reinterpret_cast<unsigned char*>(text.data()); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!complete) {
        Corrupt("not a complete gzip stream");
    }
    return text;
}

// Reads the table's text line by line.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : rest_(text) {}

    std::string_view Next() {
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos) {
            Corrupt("a line without its end");
        }
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return line;
    }
    [[nodiscard]] bool AtEnd() const noexcept { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::size_t ParseNumber(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        Corrupt("a number expected");
    }
    return value;
}

// "N 381": the section letter and its count.
std::size_t SectionCount(TLineReader& lines, char section) {
    const std::string_view line = lines.Next();
    if (line.size() < 3 || line[0] != section || line[1] != ' ') {
        Corrupt(std::string("section ") + section + " missing");
    }
    return ParseNumber(line.substr(2));
}

void SplitFields(std::string_view line, std::size_t count, std::vector<std::string_view>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t tab = line.find('\t');
        if ((tab == std::string_view::npos) != (i + 1 == count)) {
            Corrupt("a pattern with the wrong number of fields");
        }
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
}

std::uint8_t ParseKind(std::string_view kind) {
    if (kind == "A") {
        return kAdjectiveBit;
    }
    if (kind.size() < 2 || kind.size() > 3 || (kind[1] != 'a' && kind[1] != 'i') ||
        (kind.size() == 3 && kind[2] != 'c')) {
        Corrupt("an unknown entry kind");
    }
    constexpr std::string_view genders = "mfnp";
    const std::size_t gender = genders.find(kind[0]);
    if (gender == std::string_view::npos) {
        Corrupt("an unknown gender");
    }
    return static_cast<std::uint8_t>(gender | (kind[1] == 'a' ? kAnimateBit : 0U) |
                                     (kind.size() == 3 ? kCommonBit : 0U));
}

// A word read from its end, ё as е: the order in which the table's entries are sorted.
class TReversed {
public:
    TReversed(std::string_view first, std::string_view second) : first_(first), second_(second) {}
    explicit TReversed(std::string_view word) : second_(word) {}

    [[nodiscard]] std::size_t size() const noexcept { return first_.size() + second_.size(); }
    // Letter i counted from the end.
    [[nodiscard]] unsigned char operator[](std::size_t i) const noexcept {
        const char c = i < second_.size() ? second_[second_.size() - 1 - i] : first_[size() - 1 - i];
        return FoldYo(static_cast<unsigned char>(c));
    }

private:
    std::string_view first_;
    std::string_view second_;
};

// Compares the first `limit` letters from the end.
int CompareReversed(const TReversed& a, const TReversed& b,
                    std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    const std::size_t n = std::min({a.size(), b.size(), limit});
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    const std::size_t sizeA = std::min(a.size(), limit);
    const std::size_t sizeB = std::min(b.size(), limit);
    return sizeA == sizeB ? 0 : (sizeA < sizeB ? -1 : 1);
}

bool EndsWithFolded(std::string_view word, std::string_view suffix) {
    if (suffix.size() > word.size()) {
        return false;
    }
    return CompareReversed(TReversed(word), TReversed(suffix), suffix.size()) == 0;
}

} // namespace

struct TTableOrder {
    const TFormsTable& Table;

    [[nodiscard]] TReversed Key(const TFormsTable::TPackedEntry& entry) const {
        const std::string_view stem(Table.text_.data() + entry.StemOffset, entry.StemSize);
        const auto pattern = (entry.Kind & kAdjectiveBit) != 0 ? Table.AdjectivePattern(entry.Pattern)
                                                               : Table.NounPattern(entry.Pattern);
        return {stem, pattern[0]};
    }
};

bool TEntryFilter::Accepts(const TEntry& entry) const noexcept {
    if (entry.Kind != Kind) {
        return false;
    }
    if (Kind == TEntryKind::Adjective) {
        return true;
    }
    if (Animate != nullptr && entry.Animate != *Animate) {
        return false;
    }
    if (Gender == nullptr || entry.Gender == *Gender) {
        return true;
    }
    return entry.CommonGender && (*Gender == TGender::Masculine || *Gender == TGender::Feminine);
}

TFormsTable TFormsTable::FromCompressed(std::span<const unsigned char> compressed) {
    TFormsTable table;
    table.text_ = Inflate(compressed);
    table.Parse();
    return table;
}

void TFormsTable::Parse() {
    TLineReader lines(text_);
    if (lines.Next() != kHeader) {
        Corrupt("not a case-form table of this version");
    }
    lines.Next(); // the source line
    const std::size_t nouns = SectionCount(lines, 'N');
    if (nouns > std::numeric_limits<std::uint16_t>::max()) {
        Corrupt("too many noun patterns");
    }
    nounPatterns_.reserve(nouns * kNounPatternSize);
    for (std::size_t i = 0; i < nouns; ++i) {
        SplitFields(lines.Next(), kNounPatternSize, nounPatterns_);
    }
    const std::size_t adjectives = SectionCount(lines, 'A');
    if (adjectives > std::numeric_limits<std::uint16_t>::max()) {
        Corrupt("too many adjective patterns");
    }
    adjectivePatterns_.reserve(adjectives * kAdjectivePatternSize);
    for (std::size_t i = 0; i < adjectives; ++i) {
        SplitFields(lines.Next(), kAdjectivePatternSize, adjectivePatterns_);
    }
    const std::size_t count = SectionCount(lines, 'E');
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = lines.Next();
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        const std::size_t tab3 = line.find('\t', tab2 + 1);
        if (tab3 == std::string_view::npos || tab1 > std::numeric_limits<std::uint8_t>::max()) {
            Corrupt("an entry line");
        }
        const std::size_t frequency = ParseNumber(line.substr(tab3 + 1));
        if (frequency > kMaxFrequency) {
            Corrupt("a frequency out of range");
        }
        const auto kind = static_cast<std::uint8_t>(ParseKind(line.substr(tab1 + 1, tab2 - tab1 - 1)) |
                                                    (frequency << kFrequencyShift));
        const std::size_t pattern = ParseNumber(line.substr(tab2 + 1, tab3 - tab2 - 1));
        if (pattern >= ((kind & kAdjectiveBit) != 0 ? adjectives : nouns)) {
            Corrupt("an entry with an unknown pattern");
        }
        entries_.push_back({static_cast<std::uint32_t>(line.data() - text_.data()), static_cast<std::uint8_t>(tab1),
                            kind, static_cast<std::uint16_t>(pattern)});
        longestNominative_ = std::max(longestNominative_, TTableOrder{*this}.Key(entries_.back()).size());
    }
    if (!lines.AtEnd()) {
        Corrupt("text after the last entry");
    }
}

std::span<const std::string_view> TFormsTable::NounPattern(std::uint16_t pattern) const {
    return std::span(nounPatterns_).subspan(std::size_t{pattern} * kNounPatternSize, kNounPatternSize);
}

std::span<const std::string_view> TFormsTable::AdjectivePattern(std::uint16_t pattern) const {
    return std::span(adjectivePatterns_).subspan(std::size_t{pattern} * kAdjectivePatternSize, kAdjectivePatternSize);
}

std::span<const std::string_view> TFormsTable::PatternOf(const TEntry& entry) const {
    return entry.Kind == TEntryKind::Adjective ? AdjectivePattern(entry.Pattern) : NounPattern(entry.Pattern);
}

std::size_t TFormsTable::MemoryBytes() const noexcept {
    return text_.capacity() + entries_.capacity() * sizeof(TPackedEntry) +
           (nounPatterns_.capacity() + adjectivePatterns_.capacity()) * sizeof(std::string_view);
}

TEntry TFormsTable::Unpack(const TPackedEntry& packed) const {
    TEntry entry;
    entry.Stem = std::string_view(text_.data() + packed.StemOffset, packed.StemSize);
    entry.Pattern = packed.Pattern;
    entry.Kind = (packed.Kind & kAdjectiveBit) != 0 ? TEntryKind::Adjective : TEntryKind::Noun;
    entry.Gender = static_cast<TGender>(packed.Kind & kGenderMask);
    entry.Animate = (packed.Kind & kAnimateBit) != 0;
    entry.CommonGender = (packed.Kind & kCommonBit) != 0;
    entry.Frequency = static_cast<std::uint8_t>(packed.Kind >> kFrequencyShift);
    return entry;
}

std::vector<TEntry> TFormsTable::Find(std::string_view word) const {
    const TTableOrder order{*this};
    const TReversed key(word);
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), 0, [&](const TPackedEntry& entry, int) {
        return CompareReversed(order.Key(entry), key) < 0;
    });
    const auto last = std::upper_bound(first, entries_.end(), 0, [&](int, const TPackedEntry& entry) {
        return CompareReversed(key, order.Key(entry)) < 0;
    });
    std::vector<TEntry> found;
    for (auto it = first; it != last; ++it) {
        found.push_back(Unpack(*it));
    }
    return found;
}

std::vector<TFormsTable::TGuess> TFormsTable::Guess(std::string_view word, const TEntryFilter& filter) const {
    const TTableOrder order{*this};
    const TReversed key(word);
    // No entry shares more letters than its own nominative has.
    for (std::size_t ending = std::min(word.size(), longestNominative_); ending > 0; --ending) {
        // The entries whose nominative ends with the last `ending` letters of the word.
        const auto below = [&](const TPackedEntry& entry, int) {
            return CompareReversed(order.Key(entry), key, ending) < 0;
        };
        const auto above = [&](int, const TPackedEntry& entry) {
            return CompareReversed(key, order.Key(entry), ending) < 0;
        };
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), 0, below);
        const auto last = std::upper_bound(first, entries_.end(), 0, above);
        // Votes per pattern and grammemes, with the first entry that cast each; words in common
        // use weigh more.
        std::map<std::tuple<std::uint16_t, std::uint8_t>, std::pair<std::size_t, std::size_t>> votes;
        std::size_t seen = 0;
        std::size_t scanned = 0;
        for (auto it = first; it != last && seen < kGuessSample && scanned < kGuessScan; ++it, ++scanned) {
            const TEntry entry = Unpack(*it);
            const auto pattern = PatternOf(entry);
            const TReversed entryKey = order.Key(*it);
            if (!filter.Accepts(entry) || !EndsWithFolded(word, pattern[0]) || CompareReversed(entryKey, key) == 0) {
                continue;
            }
            const std::size_t weight = 1 + kFrequencyWeight * entry.Frequency;
            auto& vote =
                votes[{it->Pattern, static_cast<std::uint8_t>(it->Kind & ~(kMaxFrequency << kFrequencyShift))}];
            vote = {vote.first + weight, vote.first == 0 ? seen : vote.second};
            ++seen;
        }
        if (votes.empty()) {
            continue;
        }
        std::vector<std::tuple<std::size_t, std::size_t, std::uint16_t, std::uint8_t>> ranked;
        ranked.reserve(votes.size());
        for (const auto& [what, vote] : votes) {
            ranked.emplace_back(vote.first, vote.second, std::get<0>(what), std::get<1>(what));
        }
        // Most votes first; between equal counts, the one met first in the table.
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) > std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
        });
        std::vector<TGuess> guesses;
        for (const auto& [count, firstSeen, pattern, kind] : ranked) {
            TPackedEntry packed{0, 0, kind, pattern};
            TGuess guess{Unpack(packed), 0, ending};
            guess.Entry.Stem = {};
            guess.StemSize = word.size() - PatternOf(guess.Entry)[0].size();
            guesses.push_back(guess);
        }
        return guesses;
    }
    return {};
}

} // namespace veltron::morphology
