// The case-form table: nouns with gender, animacy and case pattern, adjectives and participles
// with their agreement pattern, read from the compact table that tools/morphology/convert.js
// makes from OpenCorpora's dictionary (format in morphology/README.md). Windows-1251 bytes.
#pragma once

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

enum class TEntryKind : std::uint8_t { Noun, Adjective };
enum class TGender : std::uint8_t { Masculine, Feminine, Neuter, Plural };

struct TEntry {
    std::string_view Stem;
    std::uint16_t Pattern = 0;
    TEntryKind Kind = TEntryKind::Noun;
    TGender Gender = TGender::Masculine; // nouns only
    bool Animate = false;                // nouns only
    bool CommonGender = false;           // a noun of either gender (сирота): masculine or feminine agreement
    std::uint8_t Frequency = 0;          // 0 (the corpus never met the word) to 7 (very common)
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
    // The table built into the program, read on the first call (later calls return the same one;
    // safe from several threads).
    static const TFormsTable& BuiltIn();
    // The compressed bytes that BuiltIn reads.
    static std::span<const unsigned char> BuiltInCompressed() noexcept;

    // The suffixes of a pattern, in the pattern's slot order.
    [[nodiscard]] std::span<const std::string_view> NounPattern(std::uint16_t pattern) const;
    [[nodiscard]] std::span<const std::string_view> AdjectivePattern(std::uint16_t pattern) const;
    [[nodiscard]] std::span<const std::string_view> PatternOf(const TEntry& entry) const;
    [[nodiscard]] std::uint16_t AdjectivePatternCount() const noexcept {
        return static_cast<std::uint16_t>(adjectivePatterns_.size() / kAdjectivePatternSize);
    }
    [[nodiscard]] std::size_t EntryCount() const noexcept { return entries_.size(); }
    // The bytes the table holds in memory, for the benchmark's memory figure.
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;

    // The entries whose nominative is `word` (ё and е count as one letter), most frequent first.
    [[nodiscard]] std::vector<TEntry> Find(std::string_view word) const;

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
    struct TPackedEntry {
        std::uint32_t StemOffset;
        std::uint8_t StemSize;
        std::uint8_t Kind; // the kind byte of the table's entry line, decoded by Unpack
        std::uint16_t Pattern;
    };
    std::vector<TPackedEntry> entries_;
    std::size_t longestNominative_ = 0;
    [[nodiscard]] TEntry Unpack(const TPackedEntry& packed) const;
    friend struct TTableOrder;
};

// ё (b8 hex) read as е (e5 hex), the letter most people type.
[[nodiscard]] constexpr unsigned char FoldYo(unsigned char c) noexcept {
    return c == 0xb8 ? 0xe5 : c;
}

} // namespace veltron::morphology
