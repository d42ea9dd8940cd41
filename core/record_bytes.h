// The bytes in which the dictionary keeps its objects' records, and the scans over them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace veltron {

// Bytes kept after the last byte in use, always 00, so that a scan may read whole 8-byte words.
inline constexpr std::size_t kRecordPadding = 8;

// Raw bytes, not filled beforehand (as std::vector and std::string would do), with kRecordPadding
// zero bytes after the ones in use.
class TRecordBytes {
public:
    using TBuffer = std::unique_ptr<char[]>; // NOLINT(modernize-avoid-c-arrays)

    TRecordBytes() noexcept = default;
    // Takes over a buffer of `capacity` bytes of which the first `size` are in use; throws
    // std::invalid_argument when it has no room for the padding.
    TRecordBytes(TBuffer buffer, std::size_t size, std::size_t capacity);
    TRecordBytes(const TRecordBytes& other); // the bytes in use, in a buffer just big enough
    TRecordBytes& operator=(const TRecordBytes& other);
    TRecordBytes(TRecordBytes&& other) noexcept;
    TRecordBytes& operator=(TRecordBytes&& other) noexcept;
    ~TRecordBytes() = default;

    [[nodiscard]] const char* Data() const noexcept { return data_.get(); }
    [[nodiscard]] char* Data() noexcept { return data_.get(); }
    [[nodiscard]] std::size_t Size() const noexcept { return size_; }
    [[nodiscard]] std::size_t Capacity() const noexcept { return capacity_; }

    // Makes `size` bytes in use, keeping the first ones; new bytes are not filled. Grows the
    // buffer by at least half when it must, and changes nothing when that fails.
    void Resize(std::size_t size);
    void Release() noexcept;

private:
    void PadEnd() noexcept { std::memset(data_.get() + size_, 0, kRecordPadding); }

    TBuffer data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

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

} // namespace record_scan
} // namespace veltron
