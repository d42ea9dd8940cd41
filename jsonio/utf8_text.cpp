/*
 * Turns UTF-8 into Windows-1251 or a reason, and makes text fit to show. Windows-1251 text is
 * spelled through a table with one entry per byte; UTF-8 is decoded character by character, so
 * that broken bytes can be shown too.
 */
#include "jsonio/utf8_text.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veltron {
namespace {

constexpr std::size_t kMessageCharacters = 40;
constexpr unsigned kDelete = 0x7F;
constexpr std::uint8_t kUndefinedByte = 0x98; // its character is the C1 control U+0098

bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || codePoint == kDelete;
}

bool IsC1Control(char32_t codePoint) {
    return codePoint >= 0x80 && codePoint <= 0x9F;
}

std::string HexEscape(const char* format, unsigned value) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

// The visible UTF-8 form of each byte's character, at most four bytes ("\x1B").
const TByteSpellings& VisibleCharacters() {
    // Built once, at the first call. The view passed on points at the local c, so it is used up
    // before the lambda returns.
    static const TByteSpellings table = SpellingsOf([](unsigned char byte) {
        const char c = static_cast<char>(byte);
        return IsControl(byte) || byte == kUndefinedByte ? HexEscape("\\x%02X", byte)
                                                         : Cp1251ToUtf8(std::string_view(&c, 1));
    });
    return table;
}

} // namespace

TConvertedText ConvertUtf8ToCp1251(std::string_view utf8) {
    if (auto bytes = Utf8ToCp1251(utf8)) {
        return {std::move(bytes), {}};
    }
    // Asked for only after a failed conversion, so Problem stays empty for a text that fits.
    return {std::nullopt, CodePageProblem(utf8)};
}

void AppendVisibleText(std::string& out, std::string_view cp1251) {
    AppendSpelled(out, cp1251, VisibleCharacters());
}

std::string PrintableUtf8(std::string_view bytes, bool keepLineBreaks) {
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        // The loop relies on pos moving past a decoded character and staying on the bad byte
        // otherwise; that one byte is then escaped and decoding resumes at the next: 41 FF 42
        // gives A\xFFB.
        const auto codePoint = DecodeUtf8(bytes, pos);
        if (!codePoint) {
            result += HexEscape("\\x%02X", static_cast<std::uint8_t>(bytes[pos]));
            ++pos;
        } else if (IsControl(*codePoint) && !(keepLineBreaks && *codePoint == '\n')) {
            result += HexEscape("\\x%02X", static_cast<unsigned>(*codePoint));
        } else if (IsC1Control(*codePoint)) {
            result += HexEscape("\\u%04X", static_cast<unsigned>(*codePoint));
        } else {
            result.append(bytes.substr(start, pos - start));
        }
    }
    return result;
}

std::string CutForMessage(std::string_view text) {
    std::size_t characters = 0;
    std::size_t cut = 0;
    for (; cut < text.size(); ++cut) {
        const bool startsCharacter = (static_cast<unsigned char>(text[cut]) & 0xC0U) != 0x80U;
        // Stops at the first byte of character 41, so exactly 40 characters pass whole. Fifty
        // two-byte letters are cut at byte 80 and end in "... (100 bytes)".
        if (startsCharacter && characters++ == kMessageCharacters) {
            break;
        }
    }
    if (cut == text.size()) {
        return std::string(text);
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace veltron
