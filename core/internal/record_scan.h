// Scans over the dictionary's records (the 14 texts of an object, each followed by one 00), used
// by the list and its look-up indexes; internal to the core.
#pragma once

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    return word;
}

// The number of 00 bytes in [begin, end), 16 bytes a step: the compiler's vector types make each
// step one comparison and one subtraction on any processor with vector registers, about seven
// times as fast as a byte at a time. A lane counts at most 255 steps before it is added up.
inline std::size_t CountZeros(const char* begin, const char* end) noexcept {
    using TLanes = signed char __attribute__((vector_size(16)));
    using TCounts = unsigned char __attribute__((vector_size(16))); // counts wrap, as signed ones may not
    constexpr std::size_t kLanes = sizeof(TLanes);
    constexpr std::size_t kStepsPerSum = 255;
    std::size_t count = 0;
    while (static_cast<std::size_t>(end - begin) >= kLanes) {
        const std::size_t steps = std::min(static_cast<std::size_t>(end - begin) / kLanes, kStepsPerSum);
        TCounts counts{};
        for (std::size_t step = 0; step < steps; ++step, begin += kLanes) {
            TLanes lanes;
            std::memcpy(&lanes, begin, kLanes);
            counts -= std::bit_cast<TCounts>(lanes == TLanes{}); // a lane that is 00 compares as FF
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            count += counts[lane];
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

// How the 00 bytes of a block are found: 8 bytes at a time in general registers, or 16 at a time
// in SSE2's vector registers, which every x86-64 processor has. Both give the same masks; tests
// run the general way too.
enum class TZeroSearch { Words, Vector };

#if defined(__SSE2__)
inline constexpr TZeroSearch kNativeZeroSearch = TZeroSearch::Vector;
#else
inline constexpr TZeroSearch kNativeZeroSearch = TZeroSearch::Words;
#endif

// A block's bytes seen at once: a 64-bit mask of its 00 bytes.
inline constexpr std::size_t kBlockBytes = 64;

// Bit b set where byte p[b] is 00, for the kBlockBytes bytes from p on (all of which are read).
template <TZeroSearch Search = kNativeZeroSearch> std::uint64_t ZeroMask(const char* p) noexcept {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    if constexpr (Search == TZeroSearch::Vector) {
        const __m128i zero = _mm_setzero_si128();
        for (std::size_t part = 0; part < kBlockBytes / 16; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part)); // NOLINT(*-reinterpret-cast)
            const auto marks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
            mask |= std::uint64_t{marks} << (16 * part);
        }
        return mask;
    }
#endif
    for (std::size_t word = 0; word < kBlockBytes / 8; ++word) {
        mask |= GatherMarks(ZeroBytes(LoadWord(p + 8 * word))) << (8 * word);
    }
    return mask;
}

// A word's first two letters as a record may hold them: each either as compared or as written (ё
// for е); the second may be a 00 instead, where the word's first letter is a stem of its own.
struct TWordStart {
    char First;
    char FirstAsWritten;
    char Second; // 00 for a word of one letter, whose form ends after it
    char SecondAsWritten;
};

// Finds where texts begin in a block with the word's first letters: a byte at the block's start or
// right after a 00 that is the first letter, followed by the second letter or a 00.
template <TZeroSearch Search = kNativeZeroSearch> class TTextStartTest;

#if defined(__SSE2__)
template <> class TTextStartTest<TZeroSearch::Vector> {
public:
    explicit TTextStartTest(const TWordStart& start) noexcept
        : first_(_mm_set1_epi8(start.First)), firstAsWritten_(_mm_set1_epi8(start.FirstAsWritten)),
          second_(_mm_set1_epi8(start.Second)), secondAsWritten_(_mm_set1_epi8(start.SecondAsWritten)) {}

    // Bit b set where a text with the word's first letters begins at p[b] in the block from p on:
    // after a 00, or at p[0] when the block's first byte is known to begin a text. Reads the byte
    // before p and the byte after the block too.
    [[nodiscard]] std::uint64_t Marks(const char* p, bool firstBeginsText) const noexcept {
        const __m128i zero = _mm_setzero_si128();
        std::uint64_t marks = 0;
        for (std::size_t part = 0; part < kBlockBytes / 16; ++part) {
            const char* at = p + 16 * part;
            const __m128i bytes = Load(at);
            const __m128i next = Load(at + 1);
            const __m128i firsts = _mm_or_si128(_mm_cmpeq_epi8(bytes, first_), _mm_cmpeq_epi8(bytes, firstAsWritten_));
            const __m128i seconds =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, second_), _mm_cmpeq_epi8(next, zero)),
                             _mm_cmpeq_epi8(next, secondAsWritten_));
            const __m128i letters = _mm_and_si128(firsts, seconds);
            // Most parts hold the two letters nowhere: where a text begins is not looked at then.
            if (_mm_movemask_epi8(letters) == 0) {
                continue;
            }
            __m128i afterZero = _mm_cmpeq_epi8(Load(at - 1), zero);
            if (part == 0 && firstBeginsText) {
                afterZero = _mm_or_si128(afterZero, _mm_cvtsi32_si128(0xFF));
            }
            const __m128i found = _mm_and_si128(afterZero, letters);
            marks |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(found))} << (16 * part);
        }
        return marks;
    }

private:
    static __m128i Load(const char* p) noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); // NOLINT(*-reinterpret-cast)
    }

    __m128i first_;
    __m128i firstAsWritten_;
    __m128i second_;
    __m128i secondAsWritten_;
};
#endif

template <> class TTextStartTest<TZeroSearch::Words> {
public:
    explicit TTextStartTest(const TWordStart& start) noexcept
        : first_(Spread(start.First)), firstAsWritten_(Spread(start.FirstAsWritten)), second_(Spread(start.Second)),
          secondAsWritten_(Spread(start.SecondAsWritten)) {}

    [[nodiscard]] std::uint64_t Marks(const char* p, bool firstBeginsText) const noexcept {
        std::uint64_t marks = 0;
        for (std::size_t word = 0; word < kBlockBytes / 8; ++word) {
            const char* at = p + 8 * word;
            const std::uint64_t bytes = LoadWord(at);
            const std::uint64_t next = LoadWord(at + 1);
            const std::uint64_t afterZero = ZeroBytes(LoadWord(at - 1)) | (word == 0 && firstBeginsText ? 0x80 : 0);
            const std::uint64_t firsts = ZeroBytes(bytes ^ first_) | ZeroBytes(bytes ^ firstAsWritten_);
            const std::uint64_t seconds =
                ZeroBytes(next ^ second_) | ZeroBytes(next) | ZeroBytes(next ^ secondAsWritten_);
            marks |= GatherMarks(afterZero & firsts & seconds) << (8 * word);
        }
        return marks;
    }

private:
    static constexpr std::uint64_t Spread(char letter) noexcept {
        return static_cast<unsigned char>(letter) * kEveryByte;
    }

    std::uint64_t first_;
    std::uint64_t firstAsWritten_;
    std::uint64_t second_;
    std::uint64_t secondAsWritten_;
};

#if !defined(__SSE2__)
// Without SSE2 the vector way is the general one, as ZeroMask's is.
template <> class TTextStartTest<TZeroSearch::Vector> : public TTextStartTest<TZeroSearch::Words> {
public:
    using TTextStartTest<TZeroSearch::Words>::TTextStartTest;
};
#endif

// In every byte, the number of bits set in that byte of the mask.
constexpr std::uint64_t BitsPerByte(std::uint64_t mask) noexcept {
    mask -= (mask >> 1) & 0x5555555555555555ull;
    mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
    return (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

// The position within its byte of the n-th set bit (n from 0) of each byte value.
inline constexpr auto kNthBitOfByte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (std::size_t value = 0; value < 256; ++value) {
        std::size_t n = 0;
        for (std::uint8_t bit = 0; bit < 8; ++bit) {
            if ((value >> bit & 1) != 0) {
                table[value][n++] = bit;
            }
        }
    }
    return table;
}();

// The set bits of a 64-bit mask, counted and picked by their rank without a loop over them (and
// without the processor's popcount, which x86-64 does not always have).
class TBitRanks {
public:
    explicit constexpr TBitRanks(std::uint64_t mask) noexcept : mask_(mask), running_(BitsPerByte(mask) * kEveryByte) {}

    [[nodiscard]] constexpr std::size_t Count() const noexcept { return static_cast<std::size_t>(running_ >> 56); }

    // The position of the n-th set bit, for n from 1 to Count(): in the first byte whose running
    // count reaches n (the counts are at most 64, so no byte borrows from the next), at the rank
    // that is left within that byte.
    [[nodiscard]] constexpr std::size_t Nth(std::size_t n) const noexcept {
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        const std::uint64_t reached = ((running_ | kHigh) - n * kEveryByte) & kHigh;
        const auto byte = static_cast<std::size_t>(std::countr_zero(reached)) / 8;
        const auto before = static_cast<std::size_t>(((running_ << 8) >> (8 * byte)) & 0xFF);
        const auto bits = static_cast<std::size_t>((mask_ >> (8 * byte)) & 0xFF);
        return 8 * byte + kNthBitOfByte[bits][n - before - 1];
    }

private:
    std::uint64_t mask_;
    std::uint64_t running_;
};

// The starts of the records that begin after a 00 in the bytes [begin, end), of which every 14th
// 00 ends a record: with zerosBefore 00 bytes before begin, record zerosBefore / 14 + 1 is the next
// to begin; a start beyond starts.size() is not written. Reads whole blocks, up to kBlockBytes - 1
// bytes past end.
template <TZeroSearch Search = kNativeZeroSearch>
void MarkRecordStarts(const char* bytes, std::size_t begin, std::size_t end, std::size_t zerosBefore,
                      std::span<std::uint64_t> starts, std::size_t textsPerRecord) noexcept {
    std::size_t needed = textsPerRecord - zerosBefore % textsPerRecord; // 00 bytes left in the current record
    std::size_t next = zerosBefore / textsPerRecord + 1;
    for (std::size_t pos = begin; pos < end; pos += kBlockBytes) {
        std::uint64_t zeros = ZeroMask<Search>(bytes + pos);
        if (end - pos < kBlockBytes) {
            zeros &= (std::uint64_t{1} << (end - pos)) - 1;
        }
        const TBitRanks ranks(zeros);
        std::size_t count = ranks.Count();
        std::size_t rank = 0; // of the zeros of this block already given to records
        while (count >= needed) {
            rank += needed;
            if (next < starts.size()) {
                starts[next] = pos + ranks.Nth(rank) + 1;
            }
            ++next;
            count -= needed;
            needed = textsPerRecord;
        }
        needed -= count;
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
    bool BackToBack = false; // the records lie one right after the other, in list order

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
