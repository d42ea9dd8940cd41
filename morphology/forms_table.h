// The case-form table: nouns with gender, animacy, case pattern and plural, adjectives, ordinals
// and participles with their agreement pattern, verbs with the forms of a command, read from the compact table that
// tools/morphology/convert.js makes from OpenCorpora's dictionary (format in morphology/README.md). Windows-1251 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::morphology {

inline constexpr std::size_t kNounPatternSize = 7;       // six cases, then the second locative
inline constexpr std::size_t kAdjectivePatternSize = 26; // see TAgreement in case_forms.cpp
inline constexpr std::size_t kLocativeSlot = 6;
inline constexpr std::size_t kPluralPatternSize = 6; // six cases
// A verb pattern: the infinitive, the imperative singular and plural, the first person singular and
// the inclusive imperative (возьмём).
inline constexpr std::size_t kVerbPatternSize = 5;
inline constexpr std::uint16_t kNoPlural = 0xffff;
inline constexpr std::string_view kAbsentSuffix = "*"; // the word has no such form

enum class TEntryKind : std::uint8_t { Noun, Adjective, Verb };
enum class TGender : std::uint8_t { Masculine, Feminine, Neuter, Plural };

struct TEntry {
    std::string_view Stem;
    std::uint16_t Pattern = 0;
    TEntryKind Kind = TEntryKind::Noun;
    TGender Gender = TGender::Masculine; // nouns only
    bool Animate = false;                // nouns only
    bool CommonGender = false;           // a noun of either gender (сирота): masculine or feminine agreement
    std::uint8_t Frequency = 0;          // 0 (the corpus never met the word) to 7 (very common)
    bool Substantive = false;            // adjectives only: also used as a noun (больной)
    bool Perfective = false;             // verbs only
    std::uint16_t Plural = kNoPlural;    // nouns only: the plural pattern, if the noun has a plural
};

// A plural pattern: the plural forms drop the last Dropped letters of the entry's stem and add
// the six suffixes.
struct TPluralPattern {
    std::size_t Dropped = 0;
    std::span<const std::string_view> Suffixes;
};

// Which entries a search accepts.
struct TEntryFilter {
    TEntryKind Kind = TEntryKind::Noun;
    const TGender* Gender = nullptr;
    const bool* Animate = nullptr;

    [[nodiscard]] bool Accepts(const TEntry& entry) const noexcept;
};

class TFormsTable {
public:
    // Reads a gzip-compressed table; throws std::runtime_error when it is not one.
    static TFormsTable FromCompressed(std::span<const unsigned char> compressed);
    // Reads the table's text, decompressed already; throws std::runtime_error when it is damaged.
    static TFormsTable FromText(std::string text);
    // The table built into the program, read on the first call (later calls return the same one;
    // safe from several threads).
    static const TFormsTable& BuiltIn();
    // The compressed bytes that BuiltIn reads.
    static std::span<const unsigned char> BuiltInCompressed() noexcept;

    // The suffixes of a pattern, in the pattern's slot order.
    [[nodiscard]] std::span<const std::string_view> NounPattern(std::uint16_t pattern) const;
    [[nodiscard]] std::span<const std::string_view> AdjectivePattern(std::uint16_t pattern) const;
    [[nodiscard]] TPluralPattern PluralPattern(std::uint16_t pattern) const;
    [[nodiscard]] std::span<const std::string_view> VerbPattern(std::uint16_t pattern) const;
    [[nodiscard]] std::span<const std::string_view> PatternOf(const TEntry& entry) const;
    [[nodiscard]] std::span<const std::string_view> PatternOf(TEntryKind kind, std::uint16_t pattern) const;
    // The six plural forms of a noun entry; false when it has no plural.
    [[nodiscard]] bool PluralForms(const TEntry& entry, std::span<std::string, kPluralPatternSize> out) const;
    [[nodiscard]] std::uint16_t AdjectivePatternCount() const noexcept {
        return static_cast<std::uint16_t>(adjectivePatterns_.size() / kAdjectivePatternSize);
    }
    [[nodiscard]] std::size_t EntryCount() const noexcept { return entries_.size(); }
    // No form of any entry is longer than this: a longer word is none of the table's.
    [[nodiscard]] std::size_t LongestForm() const noexcept { return longestForm_; }
    // The bytes the table holds in memory, for the benchmark's memory figure.
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;

    // The entries whose nominative is `word` (ё and е count as one letter), most frequent first.
    [[nodiscard]] std::vector<TEntry> Find(std::string_view word) const;

    // The nouns that have `word` (ё and е as one letter) as one of their forms other than the
    // nominative singular: the singular cases and the second locative, and the plural cases.
    struct TNounForm {
        TEntry Entry;
        std::size_t Case = 0; // 0 to 5 (ИП to ПП), or kLocativeSlot
        bool Plural = false;
    };
    [[nodiscard]] std::vector<TNounForm> FindNounForm(std::string_view word) const;

    static constexpr std::size_t kEmptyEndingBucket = 256; // the form endings that are empty

    // The guess by analogy: among the accepted entries that share the longest ending with `word`
    // (entries spelt exactly as `word` are passed over) and whose nominative suffix `word` ends
    // with, the pattern most of them follow. Empty when no entry shares even the last letter.
    struct TGuess {
        TEntry Entry;             // its Stem left empty: the stem is the word's first StemSize letters
        std::size_t StemSize = 0; // the word's length without the pattern's nominative suffix
        std::size_t SharedEnding = 0;
    };
    [[nodiscard]] std::vector<TGuess> Guess(std::string_view word, const TEntryFilter& filter) const;

private:
    TFormsTable() = default;
    void Parse();

    std::string text_;
    std::vector<std::string_view> nounPatterns_;      // kNounPatternSize per pattern
    std::vector<std::string_view> adjectivePatterns_; // kAdjectivePatternSize per pattern
    std::vector<std::string_view> pluralPatterns_;    // kPluralPatternSize per pattern
    std::vector<std::size_t> pluralDropped_;          // one per plural pattern
    std::vector<std::string_view> verbPatterns_;      // kVerbPatternSize per pattern
    struct TPackedEntry {
        std::uint32_t StemOffset;
        std::uint8_t StemSize;
        std::uint8_t Kind; // gender, animacy, common gender and frequency, decoded by Unpack
        std::uint16_t Pattern;
        std::uint16_t Plural;
        std::uint8_t Class; // noun, adjective or verb, and the aspect or the use as a noun
    };
    std::vector<TPackedEntry> entries_;
    // The endings by which a form other than the nominative leads back to its nominative: a form
    // ending in Suffix has the nominative that replaces Suffix, after Kept letters of it, by
    // Nominative (Kept: the letters of a plural suffix that stand for the stem's dropped ones).
    struct TFormEnding {
        std::string_view Suffix;
        std::size_t Kept;
        std::string_view Nominative;
    };
    std::vector<TFormEnding> formEndings_;
    std::array<std::uint32_t, 258> endingBuckets_{}; // where each group of formEndings_ starts, and the end
    void IndexFormEndings();
    [[nodiscard]] TPackedEntry ParseEntry(std::string_view line, const std::array<std::size_t, 3>& patternCounts,
                                          std::size_t plurals) const;
    std::size_t longestNominative_ = 0;
    std::size_t longestForm_ = 0; // no form of any entry is longer: the longest stem and suffix
    [[nodiscard]] TEntry Unpack(const TPackedEntry& packed) const;
    friend struct TTableOrder;
};

// ё (b8 hex) read as е (e5 hex), the letter most people type.
[[nodiscard]] constexpr unsigned char FoldYo(unsigned char c) noexcept {
    return c == 0xb8 ? 0xe5 : c;
}

} // namespace veltron::morphology
