#include "cp1251_text.h"

#include "codepage.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace veltron::cli {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

struct TLeadByte {
    std::size_t Length; // bytes in the sequence
    char32_t Bits;      // the code point bits that the lead byte carries
    char32_t Smallest;  // the smallest code point this length may encode (no overlong forms)
};

std::optional<TLeadByte> ReadLeadByte(std::uint8_t lead) {
    if ((lead & 0xE0U) == 0xC0U) {
        return TLeadByte{2, lead & 0x1FU, 0x80};
    }
    if ((lead & 0xF0U) == 0xE0U) {
        return TLeadByte{3, lead & 0x0FU, 0x800};
    }
    if ((lead & 0xF8U) == 0xF0U) {
        return TLeadByte{4, lead & 0x07U, 0x10000};
    }
    return std::nullopt;
}

// Decodes the UTF-8 sequence at pos and moves pos past it; empty (pos unchanged) when the bytes
// there are not a well-formed sequence (overlong forms and surrogates included).
std::optional<char32_t> DecodeAt(std::string_view text, std::size_t& pos) {
    const auto first = static_cast<std::uint8_t>(text[pos]);
    if (first < 0x80U) {
        ++pos;
        return first;
    }
    const auto lead = ReadLeadByte(first);
    if (!lead || text.size() - pos < lead->Length) {
        return std::nullopt;
    }
    char32_t codePoint = lead->Bits;
    for (std::size_t i = 1; i < lead->Length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[pos + i]);
        if ((next & 0xC0U) != 0x80U) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6U) | (next & 0x3FU);
    }
    if (codePoint < lead->Smallest || codePoint > kMaxCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += lead->Length;
    return codePoint;
}

std::string CodePointName(char32_t codePoint) {
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "U+%04X", static_cast<unsigned>(codePoint));
    return buffer.data();
}

std::string DescribeProblem(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const auto codePoint = DecodeAt(utf8, pos);
        if (!codePoint) {
            return "not valid UTF-8 (byte " + std::to_string(start + 1) + ")";
        }
        if (!CodePointToCp1251(*codePoint)) {
            std::string name = CodePointName(*codePoint);
            if (*codePoint > 0x9F) { // C1 control characters are not shown raw on a terminal
                name += " \"" + std::string(utf8.substr(start, pos - start)) + "\"";
            }
            return "the character " + name + " is outside the Windows-1251 code page";
        }
    }
    return "cannot be written in the Windows-1251 code page";
}

} // namespace

TConvertedText ToCp1251(std::string_view utf8) {
    if (auto bytes = Utf8ToCp1251(utf8)) {
        return {std::move(bytes), {}};
    }
    return {std::nullopt, DescribeProblem(utf8)};
}

std::string PrintableUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        if (DecodeAt(bytes, pos)) {
            result.append(bytes.substr(start, pos - start));
            continue;
        }
        std::array<char, 8> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "\\x%02X",
                      static_cast<unsigned>(static_cast<std::uint8_t>(bytes[pos])));
        result += buffer.data();
        ++pos;
    }
    return result;
}

} // namespace veltron::cli
