// Scans over the dictionary's records (the 14 texts of an object, each followed by one 00), used
// by the list and its look-up indexes; internal to the core.
#pragma once

#include "core/codepage.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace veltron {

namespace record_scan {

// 80 hex in every byte of the word that is 00, and nothing else.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// 01 in every byte of the word.
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// In every byte, the number of 00 bytes that ZeroBytes marked up to and including that byte. One
// multiplication adds up the marks (std::popcount would be a library call on processors without
// a popcount instruction).
constexpr std::uint64_t RunningMarks(std::uint64_t zeros) noexcept {
    return (zeros >> 7) * kEveryByte;
}

constexpr std::size_t CountMarks(std::uint64_t zeros) noexcept {
    return static_cast<std::size_t>(RunningMarks(zeros) >> 56);
}

// The marks gathered into the word's low 8 bits: bit b for byte b. One multiplication moves each
// byte's mark to a bit of the top byte, without carries, as no two marks meet there.
constexpr std::uint64_t GatherMarks(std::uint64_t zeros) noexcept {
    return ((zeros >> 7) * 0x0102040810204080ull) >> 56;
}

// The position (0 to 7) of the n-th marked byte, for n from 1 to CountMarks(zeros): the first
// byte whose running count reaches n. The counts are at most 8, so no byte borrows from the next.
constexpr std::size_t NthMarkedByte(std::uint64_t zeros, std::size_t n) noexcept {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t reached = ((RunningMarks(zeros) | kHigh) - n * kEveryByte) & kHigh;
    return static_cast<std::size_t>(std::countr_zero(reached)) / 8;
}

// The 8 bytes from p on, the first byte in the lowest bits.
inline std::uint64_t LoadWord(const char* p) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
        }
        word = swapped;
    }
    return word;
}

// The number of 00 bytes in [begin, end), 16 bytes a step: the compiler's vector types make each
// step one comparison and one subtraction on any processor with vector registers, about seven
// times as fast as a byte at a time. A lane counts at most 255 steps before it is added up.
inline std::size_t CountZeros(const char* begin, const char* end) noexcept {
    using TLanes = signed char __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(TLanes);
    constexpr std::size_t kStepsPerSum = 255;
    std::size_t count = 0;
    while (static_cast<std::size_t>(end - begin) >= kLanes) {
        const std::size_t steps = std::min(static_cast<std::size_t>(end - begin) / kLanes, kStepsPerSum);
        TLanes counts{};
        for (std::size_t step = 0; step < steps; ++step, begin += kLanes) {
            TLanes lanes;
            std::memcpy(&lanes, begin, kLanes);
            counts -= lanes == TLanes{}; // a lane that is 00 compares as -1
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            count += static_cast<unsigned char>(counts[lane]);
        }
    }
    for (; begin != end; ++begin) {
        count += *begin == '\0' ? 1 : 0;
    }
    return count;
}

// The byte after the n-th 00 from p on, for n >= 1. Reads whole words, so up to 7 bytes past
// that 00: the bytes must lie in a TRecordBytes (which keeps the padding for this).
inline const char* SkipTexts(const char* p, std::size_t n) noexcept {
    for (;; p += 8) {
        const std::uint64_t zeros = ZeroBytes(LoadWord(p));
        const std::size_t count = CountMarks(zeros);
        if (n <= count) {
            return p + NthMarkedByte(zeros, n) + 1;
        }
        n -= count;
    }
}

// The word with every ё (B8 hex) made е (E5) and every Ё (A8) made Е (C5), 8 bytes at once, as
// the look-ups compare and hash forms (FoldYo). A 00 byte stays 00. ё and Ё differ in bit 4 alone,
// so one test finds both.
constexpr std::uint64_t FoldYoBytes(std::uint64_t word) noexcept {
    const std::uint64_t yo = ZeroBytes((word & (0xEF * kEveryByte)) ^ (0xA8 * kEveryByte)) >> 7; // 01 at ё, Ё
    if (yo == 0) {
        return word;
    }
    const std::uint64_t small = (word >> 4) & yo; // 01 at ё
    return word ^ (yo * (0xA8 ^ 0xC5)) ^ (small * ((0xB8 ^ 0xE5) ^ (0xA8 ^ 0xC5)));
}

} // namespace record_scan

// Stem and ending of one word form, without joining them.
struct TFormParts {
    std::string_view Stem;
    std::string_view Ending;
};

// Where text `slot` of the record at `record` begins.
inline const char* TextStart(const char* record, std::size_t slot) noexcept {
    return slot == 0 ? record : record_scan::SkipTexts(record, slot);
}

inline std::string_view TextAt(const char* text) noexcept {
    return {text, static_cast<std::size_t>(record_scan::SkipTexts(text, 1) - text - 1)};
}

inline TFormParts FormOf(const char* record, std::size_t stemSlot, std::size_t caseIndex) noexcept {
    const char* stem = TextStart(record, stemSlot);
    const char* afterStem = record_scan::SkipTexts(stem, 1);
    const char* ending = caseIndex == 0 ? afterStem : record_scan::SkipTexts(afterStem, caseIndex);
    return {{stem, static_cast<std::size_t>(afterStem - 1 - stem)}, TextAt(ending)};
}

// The objects' records as the look-ups read them: the list's bytes and the start of each record.
struct TRecords {
    const char* Bytes;
    std::span<const std::uint64_t> Starts;

    [[nodiscard]] std::size_t size() const noexcept { return Starts.size(); }
    [[nodiscard]] const char* Record(std::size_t number) const noexcept { return Bytes + Starts[number]; }
    [[nodiscard]] TFormParts Form(std::size_t number, std::size_t stemSlot, std::size_t caseIndex) const noexcept {
        return FormOf(Bytes + Starts[number], stemSlot, caseIndex);
    }
};

// Two texts of the same length with the same letters, ё and е as one (FoldYo). Equal bytes are
// the common case and are compared first.
inline bool SameLetterRun(std::string_view a, std::string_view b) noexcept {
    if (a == b) {
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldYo(a[i]) != FoldYo(b[i])) {
            return false;
        }
    }
    return true;
}

inline bool FormEquals(const TFormParts& form, std::string_view word) noexcept {
    return word.size() == form.Stem.size() + form.Ending.size() &&
           SameLetterRun(word.substr(0, form.Stem.size()), form.Stem) &&
           SameLetterRun(word.substr(form.Stem.size()), form.Ending);
}

// Whether two forms are the same text, however each is split between stem and ending.
inline bool SameForm(const TFormParts& a, const TFormParts& b) noexcept {
    if (a.Stem.size() + a.Ending.size() != b.Stem.size() + b.Ending.size()) {
        return false;
    }
    const TFormParts& shorter = a.Stem.size() <= b.Stem.size() ? a : b;
    const TFormParts& longer = a.Stem.size() <= b.Stem.size() ? b : a;
    const std::size_t overlap = longer.Stem.size() - shorter.Stem.size();
    return SameLetterRun(longer.Stem.substr(0, shorter.Stem.size()), shorter.Stem) &&
           SameLetterRun(longer.Stem.substr(shorter.Stem.size()), shorter.Ending.substr(0, overlap)) &&
           SameLetterRun(shorter.Ending.substr(overlap), longer.Ending);
}

} // namespace veltron
