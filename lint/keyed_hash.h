// A hash of texts under a key drawn for each table, for the checks' own tables of verb forms and
// constants: a polynomial modulo 2^61 - 1 at a random base, under which two different texts of n
// bytes hash alike with a chance of about n / 2^61, whatever a template file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>

namespace veltron {

class TKeyedTextHash {
public:
    TKeyedTextHash() : base_(RandomBase()) {}

    std::size_t operator()(std::string_view text) const noexcept {
        std::uint64_t hash = text.size();
        std::size_t pos = 0;
        for (; pos + 4 <= text.size(); pos += 4) {
            std::uint32_t chunk = 0;
            std::memcpy(&chunk, text.data() + pos, 4);
            hash = MultiplyMod61(hash, base_) + chunk;
        }
        std::uint32_t tail = 0;
        if (pos < text.size()) {
            std::memcpy(&tail, text.data() + pos, text.size() - pos);
        }
        return static_cast<std::size_t>(MultiplyMod61(MultiplyMod61(hash, base_) + tail, base_));
    }

private:
    __extension__ typedef unsigned __int128 TWideProduct; // NOLINT(modernize-use-using): __extension__ needs typedef
    static constexpr std::uint64_t kMersenne61 = (std::uint64_t{1} << 61U) - 1;

    static std::uint64_t MultiplyMod61(std::uint64_t a, std::uint64_t b) noexcept {
        const auto product = static_cast<TWideProduct>(a) * b;
        const std::uint64_t sum =
            (static_cast<std::uint64_t>(product) & kMersenne61) + static_cast<std::uint64_t>(product >> 61U);
        return sum >= kMersenne61 ? sum - kMersenne61 : sum;
    }

    static std::uint64_t RandomBase() {
        std::random_device device;
        const std::uint64_t drawn = (std::uint64_t{device()} << 32U) ^ device();
        return drawn % (kMersenne61 - 2) + 2;
    }

    std::uint64_t base_;
};

} // namespace veltron
