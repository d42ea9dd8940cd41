/*
 * Turns the table's text into arrays of suffix patterns and packed entries that point back into
 * that one text, then answers three questions from them. An exact look-up is a binary search over
 * the entries, which must lie in the order of their nominatives read from the end, since parsing
 * takes that order as given. A look-up by another form first strips a known ending to get a
 * possible nominative, searches for that, and then compares the real forms. A guess uses the same
 * order: words that share an ending are neighbours, so a range search gathers them and they vote.
 * The text must stay unchanged after parsing, because stems and suffixes are views into it.
 */
#include "morphology/forms_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace veltron::morphology {
namespace {

constexpr std::string_view kHeader = "veltron-morphology 2";
// How many entries of one shared ending the guess weighs at most: enough for a clear majority,
// few enough to keep a guess in microseconds.
constexpr std::size_t kGuessSample = 2000;
// Bounds the entries looked at for one ending, rejected ones included; without it a filter that
// few entries pass could walk a long range for a short ending without ever reaching kGuessSample.
constexpr std::size_t kGuessScan = 20000;
// A dictionary word the corpus met weighs this much more per frequency class than one it never met.
constexpr std::size_t kFrequencyWeight = 1;

// The kind byte holds gender in bits 0 and 1, animacy in bit 2, common gender in bit 3 and
// frequency in bits 5 to 7. A feminine, animate noun of common gender with frequency 3 is 1 + 4 +
// 8 + 96 = 0x6d.
constexpr std::uint8_t kGenderMask = 0x03;
constexpr std::uint8_t kAnimateBit = 0x04;
constexpr std::uint8_t kCommonBit = 0x08;
constexpr unsigned kFrequencyShift = 5;
constexpr std::size_t kMaxFrequency = 7;
// The class byte: the kind of word, and a flag that is the aspect of a verb (perfective) or the
// use of an adjective as a noun.
constexpr std::uint8_t kClassMask = 0x03;
constexpr std::uint8_t kClassFlag = 0x80;
constexpr std::uint16_t kMaxPatterns = 0xfffe; // kNoPlural stays free
constexpr std::size_t kPrepositionalSlot = 5;  // the ordinary prepositional, which the second locative may equal

[[noreturn]] void Corrupt(std::string_view what) {
    throw std::runtime_error("the case-form table is damaged: " + std::string(what));
}

// Reads the table's text line by line.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : rest_(text) {}

    // The last line needs its newline too, so a text cut off in the middle of a line is refused.
    // The returned view points into the text given to the constructor.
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
    // The whole field must be digits: from_chars stops at the first other character, so "12x" is
    // caught by the end check, and a number too large for size_t is reported through the error
    // code.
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

// Appends the fields to what is already in the vector, so that patterns of one section lie flat,
// one after another, and a pattern's number times its size gives its first suffix. An empty field
// is valid: it is an empty suffix.
void SplitFields(std::string_view line, std::size_t count, std::vector<std::string_view>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t tab = line.find('\t');
        // A missing tab must coincide with the last field. For a count of 3, "a TAB b" fails at
        // the second field for want of a tab, and a fourth field shows up as a tab after the
        // third.
        if ((tab == std::string_view::npos) != (i + 1 == count)) {
            Corrupt("a pattern with the wrong number of fields");
        }
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
}

struct TKindBytes {
    std::uint8_t Kind = 0;
    std::uint8_t Class = 0;
};

// "mi", "fac", "p i"...: a noun's gender, animacy and common gender; "A" or "As" an adjective (used
// as a noun); "Vp" or "Vi" a perfective or imperfective verb.
TKindBytes ParseKind(std::string_view kind) {
    if (kind == "A" || kind == "As") {
        // Adjectives and verbs leave the kind byte 0, to which the entry's frequency is added
        // later. "As" gives class 0x81 and "Vp" gives 0x82.
        return {0, static_cast<std::uint8_t>(static_cast<unsigned>(TEntryKind::Adjective) |
                                             (kind.size() == 2 ? kClassFlag : 0U))};
    }
    if (kind == "Vp" || kind == "Vi") {
        return {
            0, static_cast<std::uint8_t>(static_cast<unsigned>(TEntryKind::Verb) | (kind[1] == 'p' ? kClassFlag : 0U))};
    }
    if (kind.size() < 2 || kind.size() > 3 || (kind[1] != 'a' && kind[1] != 'i') ||
        (kind.size() == 3 && kind[2] != 'c')) {
        Corrupt("an unknown entry kind");
    }
    // The position of the letter is the numeric value of TGender, so this order must match the
    // enumeration. "fac" becomes 1 | 4 | 8 = 13.
    constexpr std::string_view genders = "mfnp";
    const std::size_t gender = genders.find(kind[0]);
    if (gender == std::string_view::npos) {
        Corrupt("an unknown gender");
    }
    return {
        static_cast<std::uint8_t>(gender | (kind[1] == 'a' ? kAnimateBit : 0U) | (kind.size() == 3 ? kCommonBit : 0U)),
        static_cast<std::uint8_t>(TEntryKind::Noun)};
}

std::size_t PatternCount(TLineReader& lines, char section) {
    const std::size_t count = SectionCount(lines, section);
    // Keeps every pattern number within the 16 bits that a packed entry has for it.
    if (count > kMaxPatterns) {
        Corrupt(std::string("too many patterns in section ") + section);
    }
    return count;
}

// A word read from its end, ё as е: the order in which the table's entries are sorted.
class TReversed {
public:
    TReversed(std::string_view first, std::string_view second) : first_(first), second_(second) {}
    explicit TReversed(std::string_view word) : second_(word) {}

    [[nodiscard]] std::size_t size() const noexcept { return first_.size() + second_.size(); }
    // Letter i counted from the end.
    [[nodiscard]] unsigned char operator[](std::size_t i) const noexcept {
        // The suffix is read first, then the stem. For "книг" and "а", letter 0 is "а" and letter
        // 1 is first_[5 - 1 - 1], the "г".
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
    // With a limit, words that agree in that many last letters count as equal, which lets a binary
    // search find all the words with a given ending. Where one word is the ending of the other the
    // shorter comes first: "кот" before "скот".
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

// The group of a form ending: its last letter (ё as е), or kEmptyEndingBucket for none.
std::size_t EndingBucket(std::string_view suffix) {
    return suffix.empty() ? TFormsTable::kEmptyEndingBucket : FoldYo(static_cast<unsigned char>(suffix.back()));
}

bool EndsWithFolded(std::string_view word, std::string_view suffix) {
    // Callers rely on this check when they subtract the suffix's length from the word's. An empty
    // suffix fits every word.
    if (suffix.size() > word.size()) {
        return false;
    }
    return CompareReversed(TReversed(word), TReversed(suffix), suffix.size()) == 0;
}

} // namespace

// The sort key of an entry is its nominative: the stem followed by slot 0 of its pattern. The
// patterns must therefore be read before any key is asked for.
struct TTableOrder {
    const TFormsTable& Table;

    [[nodiscard]] TReversed Key(const TFormsTable::TPackedEntry& entry) const {
        const std::string_view stem(Table.text_.data() + entry.StemOffset, entry.StemSize);
        return {stem, Table.PatternOf(static_cast<TEntryKind>(entry.Class & kClassMask), entry.Pattern)[0]};
    }
};

bool TEntryFilter::Accepts(const TEntry& entry) const noexcept {
    if (entry.Kind != Kind) {
        return false;
    }
    // Gender and animacy are conditions on nouns alone; for adjectives and verbs they are ignored.
    // A null pointer sets no condition.
    if (Kind != TEntryKind::Noun) {
        return true;
    }
    if (Animate != nullptr && entry.Animate != *Animate) {
        return false;
    }
    if (Gender == nullptr || entry.Gender == *Gender) {
        return true;
    }
    // A noun of common gender passes for masculine or feminine whichever of the two it is entered
    // under, but not for neuter or plural.
    return entry.CommonGender && (*Gender == TGender::Masculine || *Gender == TGender::Feminine);
}

TFormsTable TFormsTable::FromText(std::string text) {
    TFormsTable table;
    // The text goes into its member before parsing, since the patterns and the stem offsets refer
    // to that member's buffer.
    table.text_ = std::move(text);
    table.Parse();
    return table;
}

// The sections come in a fixed order, N, A, P, V, E, with the entries last, so that their pattern
// numbers can be checked against the counts already read.
void TFormsTable::Parse() {
    TLineReader lines(text_);
    if (lines.Next() != kHeader) {
        Corrupt("not a case-form table of this version");
    }
    lines.Next(); // the source line
    const std::size_t nouns = PatternCount(lines, 'N');
    nounPatterns_.reserve(nouns * kNounPatternSize);
    for (std::size_t i = 0; i < nouns; ++i) {
        SplitFields(lines.Next(), kNounPatternSize, nounPatterns_);
    }
    const std::size_t adjectives = PatternCount(lines, 'A');
    adjectivePatterns_.reserve(adjectives * kAdjectivePatternSize);
    for (std::size_t i = 0; i < adjectives; ++i) {
        SplitFields(lines.Next(), kAdjectivePatternSize, adjectivePatterns_);
    }
    const std::size_t plurals = PatternCount(lines, 'P');
    // A plural line has one field more than is kept, the number of dropped letters. It sits in the
    // vector for a moment, and the extra room saves a reallocation for it.
    pluralPatterns_.reserve((plurals + 1) * kPluralPatternSize);
    for (std::size_t i = 0; i < plurals; ++i) {
        SplitFields(lines.Next(), kPluralPatternSize + 1, pluralPatterns_);
        // The number is the first of the seven fields just added. After the second line the vector
        // holds 6 + 7 = 13 views, and the number is at 13 - 6 - 1 = 6; erasing it moves the six
        // suffixes back into a flat row.
        pluralDropped_.push_back(ParseNumber(pluralPatterns_[pluralPatterns_.size() - kPluralPatternSize - 1]));
        pluralPatterns_.erase(pluralPatterns_.end() - static_cast<std::ptrdiff_t>(kPluralPatternSize) - 1);
    }
    const std::size_t verbs = PatternCount(lines, 'V');
    verbPatterns_.reserve(verbs * kVerbPatternSize);
    for (std::size_t i = 0; i < verbs; ++i) {
        SplitFields(lines.Next(), kVerbPatternSize, verbPatterns_);
    }
    // Indexed by the entry kind, so the order must be that of TEntryKind: noun, adjective, verb.
    const std::array<std::size_t, 3> patternCounts = {nouns, adjectives, verbs};
    const std::size_t count = SectionCount(lines, 'E');
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries_.push_back(ParseEntry(lines.Next(), patternCounts, plurals));
        longestNominative_ = std::max(longestNominative_, TTableOrder{*this}.Key(entries_.back()).size());
    }
    if (!lines.AtEnd()) {
        Corrupt("text after the last entry");
    }
    // Needs all patterns and all entries, because the entries tell which plural patterns go with
    // which noun patterns.
    IndexFormEndings();
    std::size_t longestSuffix = 0;
    for (const auto* patterns : {&nounPatterns_, &adjectivePatterns_, &pluralPatterns_, &verbPatterns_}) {
        for (const std::string_view suffix : *patterns) {
            longestSuffix = std::max(longestSuffix, suffix.size());
        }
    }
    // An upper bound, not the exact length: a stem is no longer than its nominative, and no suffix
    // is longer than the longest one, though the two need not meet in one word.
    longestForm_ = longestNominative_ + longestSuffix;
}

// "stem TAB kind TAB pattern TAB frequency[ TAB plural pattern]".
TFormsTable::TPackedEntry TFormsTable::ParseEntry(std::string_view line,
                                                  const std::array<std::size_t, 3>& patternCounts,
                                                  std::size_t plurals) const {
    // The fields of a short line, found by one walk over it (a search per field costs more).
    std::array<std::string_view, 5> fields{};
    std::size_t fieldCount = 0;
    std::size_t start = 0;
    // The walk goes one step past the last character, so that the last field, which has no tab
    // after it, is closed as well.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            if (fieldCount == fields.size()) {
                Corrupt("an entry line");
            }
            fields[fieldCount++] = line.substr(start, i - start);
            start = i + 1;
        }
    }
    // The stem's length is stored in one byte, hence the limit of 255.
    if (fieldCount < 4 || fields[0].size() > std::numeric_limits<std::uint8_t>::max()) {
        Corrupt("an entry line");
    }
    const std::size_t frequency = ParseNumber(fields[3]);
    if (frequency > kMaxFrequency) {
        Corrupt("a frequency out of range");
    }
    const TKindBytes kind = ParseKind(fields[1]);
    const std::size_t pattern = ParseNumber(fields[2]);
    if (pattern >= patternCounts.at(kind.Class & kClassMask)) {
        Corrupt("an entry with an unknown pattern");
    }
    std::size_t plural = kNoPlural;
    if (fieldCount == 5) {
        plural = ParseNumber(fields[4]);
        if (plural >= plurals || (kind.Class & kClassMask) != static_cast<unsigned>(TEntryKind::Noun)) {
            Corrupt("an entry with an unknown plural pattern");
        }
    }
    // The stem is stored as its offset from the start of the text, which works because the line is
    // itself a view into that text.
    return {static_cast<std::uint32_t>(fields[0].data() - text_.data()),
            static_cast<std::uint8_t>(fields[0].size()),
            static_cast<std::uint8_t>(kind.Kind | (frequency << kFrequencyShift)),
            static_cast<std::uint16_t>(pattern),
            static_cast<std::uint16_t>(plural),
            kind.Class};
}

// The endings of every noun form but the nominative singular, each with the nominative it leads
// back to; a plural ending once for every nominative suffix that its nouns have.
void TFormsTable::IndexFormEndings() {
    const std::size_t nouns = nounPatterns_.size() / kNounPatternSize;
    // A grid of plural patterns by noun patterns, marking the pairs that some entry really has.
    // Without it every plural suffix would be combined with every nominative suffix, most of them
    // for nothing.
    std::vector<bool> pairs(pluralDropped_.size() * nouns);
    for (const TPackedEntry& entry : entries_) {
        if (entry.Plural != kNoPlural) {
            pairs[entry.Plural * nouns + entry.Pattern] = true;
        }
    }
    for (std::size_t p = 0; p < nouns; ++p) {
        const auto pattern = NounPattern(static_cast<std::uint16_t>(p));
        for (std::size_t k = 1; k < kNounPatternSize; ++k) {
            // A singular form keeps the whole stem, so nothing of its suffix is kept. With "у"
            // leading to "а", "книгу" becomes "книг" + "а".
            formEndings_.push_back({pattern[k], 0, pattern[0]});
        }
    }
    for (std::size_t q = 0; q < pluralDropped_.size(); ++q) {
        const TPluralPattern plural = PluralPattern(static_cast<std::uint16_t>(q));
        for (std::size_t p = 0; p < nouns; ++p) {
            if (!pairs[q * nouns + p]) {
                continue;
            }
            for (const std::string_view suffix : plural.Suffixes) {
                // The first Dropped letters of the plural suffix stand in for those the stem lost,
                // so a shorter suffix cannot supply them. If the stem "окн" drops one letter and
                // adds "на", then "окна" leads back through "ок" + "н" + "о" to "окно".
                if (suffix.size() >= plural.Dropped) {
                    formEndings_.push_back({suffix, plural.Dropped, NounPattern(static_cast<std::uint16_t>(p))[0]});
                }
            }
        }
    }
    // Grouped by the suffix's last letter, so that a look-up tries only the endings its word can have.
    const auto key = [](const TFormEnding& e) {
        // The group comes first in the key so that each group is one unbroken run; the other
        // fields bring duplicates side by side, where unique can remove them.
        return std::tuple(EndingBucket(e.Suffix), e.Suffix, e.Kept, e.Nominative);
    };
    std::sort(formEndings_.begin(), formEndings_.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    formEndings_.erase(std::unique(formEndings_.begin(), formEndings_.end(),
                                   [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                       formEndings_.end());
    std::size_t next = 0;
    for (std::size_t bucket = 0; bucket <= kEmptyEndingBucket; ++bucket) {
        // A letter with no endings gets the same start as the next group, which makes its range
        // empty. The extra last element closes the final group, so a look-up can read start and
        // end without a special case.
        endingBuckets_[bucket] = static_cast<std::uint32_t>(next);
        while (next < formEndings_.size() && EndingBucket(formEndings_[next].Suffix) == bucket) {
            ++next;
        }
    }
    endingBuckets_[kEmptyEndingBucket + 1] = static_cast<std::uint32_t>(next);
}

std::span<const std::string_view> TFormsTable::NounPattern(std::uint16_t pattern) const {
    return std::span(nounPatterns_).subspan(std::size_t{pattern} * kNounPatternSize, kNounPatternSize);
}

std::span<const std::string_view> TFormsTable::AdjectivePattern(std::uint16_t pattern) const {
    return std::span(adjectivePatterns_).subspan(std::size_t{pattern} * kAdjectivePatternSize, kAdjectivePatternSize);
}

TPluralPattern TFormsTable::PluralPattern(std::uint16_t pattern) const {
    return {pluralDropped_.at(pattern),
            std::span(pluralPatterns_).subspan(std::size_t{pattern} * kPluralPatternSize, kPluralPatternSize)};
}

std::span<const std::string_view> TFormsTable::VerbPattern(std::uint16_t pattern) const {
    return std::span(verbPatterns_).subspan(std::size_t{pattern} * kVerbPatternSize, kVerbPatternSize);
}

std::span<const std::string_view> TFormsTable::PatternOf(TEntryKind kind, std::uint16_t pattern) const {
    switch (kind) {
    case TEntryKind::Noun:
        return NounPattern(pattern);
    case TEntryKind::Adjective:
        return AdjectivePattern(pattern);
    case TEntryKind::Verb:
        return VerbPattern(pattern);
    }
    // Reached only for a value outside the enumeration, which is then read as a noun.
    return NounPattern(pattern);
}

std::span<const std::string_view> TFormsTable::PatternOf(const TEntry& entry) const {
    return PatternOf(entry.Kind, entry.Pattern);
}

bool TFormsTable::PluralForms(const TEntry& entry, std::span<std::string, kPluralPatternSize> out) const {
    if (entry.Kind != TEntryKind::Noun || entry.Plural == kNoPlural) {
        return false;
    }
    const TPluralPattern plural = PluralPattern(entry.Plural);
    // A pattern that drops more letters than the stem has leaves nothing of it, instead of
    // wrapping round below zero. The suffixes are then added as they stand, kAbsentSuffix
    // included.
    const std::string_view kept = entry.Stem.substr(0, entry.Stem.size() - std::min(plural.Dropped, entry.Stem.size()));
    for (std::size_t k = 0; k < kPluralPatternSize; ++k) {
        out[k] = std::string(kept) + std::string(plural.Suffixes[k]);
    }
    return true;
}

std::size_t TFormsTable::MemoryBytes() const noexcept {
    // Counts the reserved capacity, not just the part in use; the table object itself is not
    // included.
    return text_.capacity() + entries_.capacity() * sizeof(TPackedEntry) +
           (nounPatterns_.capacity() + adjectivePatterns_.capacity() + pluralPatterns_.capacity() +
            verbPatterns_.capacity()) *
               sizeof(std::string_view) +
           pluralDropped_.capacity() * sizeof(std::size_t) + formEndings_.capacity() * sizeof(TFormEnding);
}

TEntry TFormsTable::Unpack(const TPackedEntry& packed) const {
    TEntry entry;
    // The stem is a view into the table's text, so an unpacked entry is valid only while the table
    // lives.
    entry.Stem = std::string_view(text_.data() + packed.StemOffset, packed.StemSize);
    entry.Pattern = packed.Pattern;
    entry.Kind = static_cast<TEntryKind>(packed.Class & kClassMask);
    entry.Gender = static_cast<TGender>(packed.Kind & kGenderMask);
    entry.Animate = (packed.Kind & kAnimateBit) != 0;
    entry.CommonGender = (packed.Kind & kCommonBit) != 0;
    entry.Frequency = static_cast<std::uint8_t>(packed.Kind >> kFrequencyShift);
    // One bit serves two kinds: on an adjective it means use as a noun, on a verb the perfective
    // aspect.
    const bool flag = (packed.Class & kClassFlag) != 0;
    entry.Substantive = entry.Kind == TEntryKind::Adjective && flag;
    entry.Perfective = entry.Kind == TEntryKind::Verb && flag;
    entry.Plural = packed.Plural;
    return entry;
}

std::vector<TEntry> TFormsTable::Find(std::string_view word) const {
    if (word.size() > longestNominative_) {
        return {};
    }
    const TTableOrder order{*this};
    const TReversed key(word);
    // The value 0 is a dummy; the comparison uses the captured key. Since both sides read ё as е,
    // "елка" also finds "ёлка".
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), 0, [&](const TPackedEntry& entry, int) {
        return CompareReversed(order.Key(entry), key) < 0;
    });
    const auto last = std::upper_bound(first, entries_.end(), 0, [&](int, const TPackedEntry& entry) {
        return CompareReversed(key, order.Key(entry)) < 0;
    });
    std::vector<TEntry> found;
    // Words spelt alike come out in the table's own order. Nothing is sorted here, so having the
    // most frequent first depends on how the table was written.
    for (auto it = first; it != last; ++it) {
        found.push_back(Unpack(*it));
    }
    return found;
}

std::vector<TFormsTable::TNounForm> TFormsTable::FindNounForm(std::string_view word) const {
    std::vector<TNounForm> found;
    if (word.empty()) {
        return found;
    }
    std::vector<std::string> tried;
    std::array<std::string, kPluralPatternSize> plural;
    const std::size_t last = EndingBucket(word);
    // Two groups can apply: the endings with the word's last letter, and the empty ones, as in
    // "книг" from "книга", which any word can have.
    std::vector<TFormEnding> endings(formEndings_.begin() + endingBuckets_[last],
                                     formEndings_.begin() + endingBuckets_[last + 1]);
    endings.insert(endings.end(), formEndings_.begin() + endingBuckets_[kEmptyEndingBucket],
                   formEndings_.begin() + endingBuckets_[kEmptyEndingBucket + 1]);
    for (const TFormEnding& ending : endings) {
        // The length test comes after the ending test, which guarantees that the suffix is no
        // longer than the word. It drops nominatives longer than any in the table before a string
        // is built.
        if (ending.Suffix == kAbsentSuffix || !EndsWithFolded(word, ending.Suffix) ||
            word.size() - ending.Suffix.size() + ending.Kept + ending.Nominative.size() > longestNominative_) {
            continue;
        }
        std::string nominative(word.substr(0, word.size() - ending.Suffix.size()));
        nominative.append(ending.Suffix.substr(0, ending.Kept)).append(ending.Nominative);
        // Several endings can lead to one nominative. All its forms are compared the first time,
        // so a second pass would report the same forms again.
        if (std::find(tried.begin(), tried.end(), nominative) != tried.end()) {
            continue;
        }
        for (const TEntry& entry : Find(nominative)) {
            if (entry.Kind != TEntryKind::Noun) {
                continue;
            }
            // The ending only suggested a nominative, and the entry found may follow another
            // pattern. Each of its own forms is therefore compared with the whole word, and one
            // word may match several cases.
            const auto pattern = NounPattern(entry.Pattern);
            const TReversed key(word);
            for (std::size_t k = 1; k < kNounPatternSize; ++k) {
                // A second locative equal to the ordinary prepositional has already been reported
                // from that slot and is not reported twice.
                if (CompareReversed(TReversed(entry.Stem, pattern[k]), key) == 0 &&
                    (k != kLocativeSlot || pattern[k] != pattern[kPrepositionalSlot])) {
                    found.push_back({entry, k, false});
                }
            }
            if (PluralForms(entry, plural)) {
                for (std::size_t k = 0; k < kPluralPatternSize; ++k) {
                    if (CompareReversed(TReversed(plural[k]), key) == 0) {
                        found.push_back({entry, k, true});
                    }
                }
            }
        }
        // The string can be moved away now, since the entries found refer to the table's text and
        // not to it.
        tried.push_back(std::move(nominative));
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
        std::map<std::tuple<std::uint16_t, std::uint8_t, std::uint8_t>, std::pair<std::size_t, std::size_t>> votes;
        std::size_t seen = 0;
        std::size_t scanned = 0;
        for (auto it = first; it != last && seen < kGuessSample && scanned < kGuessScan; ++it, ++scanned) {
            const TEntry entry = Unpack(*it);
            const auto pattern = PatternOf(entry);
            const TReversed entryKey = order.Key(*it);
            // The word must end with the pattern's whole nominative suffix, which can be longer
            // than the shared ending; this also keeps the stem size computed below from going
            // under zero. An entry spelt like the word is skipped, so that a known word can be
            // guessed as if it were unknown.
            if (!filter.Accepts(entry) || !EndsWithFolded(word, pattern[0]) || CompareReversed(entryKey, key) == 0) {
                continue;
            }
            // From 1 for a word the corpus never met to 8 for a very common one.
            const std::size_t weight = 1 + kFrequencyWeight * entry.Frequency;
            // The frequency bits are cleared from the key, so that rare and common words with the
            // same pattern and grammemes add to one vote.
            auto& vote = votes[{it->Pattern, static_cast<std::uint8_t>(it->Kind & ~(kMaxFrequency << kFrequencyShift)),
                                it->Class}];
            // A weight is at least 1, so a sum of 0 means that the vote is new and its place in
            // the table order is noted.
            vote = {vote.first + weight, vote.first == 0 ? seen : vote.second};
            ++seen;
        }
        if (votes.empty()) {
            // Entries with this ending exist perhaps, but none was accepted; a shorter ending
            // brings in more of them.
            continue;
        }
        std::vector<std::tuple<std::size_t, std::size_t, std::uint16_t, std::uint8_t, std::uint8_t>> ranked;
        ranked.reserve(votes.size());
        for (const auto& [what, vote] : votes) {
            ranked.emplace_back(vote.first, vote.second, std::get<0>(what), std::get<1>(what), std::get<2>(what));
        }
        // Most votes first; between equal counts, the one met first in the table.
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) > std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
        });
        std::vector<TGuess> guesses;
        for (const auto& [count, firstSeen, pattern, kind, wordClass] : ranked) {
            // A guess carries no plural pattern and frequency 0: the voters were told apart by
            // neither, so there is no single value to pass on.
            const TPackedEntry packed{0, 0, kind, pattern, kNoPlural, wordClass};
            TGuess guess{Unpack(packed), 0, ending};
            guess.Entry.Stem = {};
            guess.StemSize = word.size() - PatternOf(guess.Entry)[0].size();
            guesses.push_back(guess);
        }
        return guesses;
    }
    // Reached for an empty word, or when no entry that votes shares even the last letter.
    return {};
}

} // namespace veltron::morphology
