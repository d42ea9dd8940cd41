/*
 * Converts UTF-8 text to Windows-1251 with a reason when that fails, and makes text of either
 * encoding fit to print in a message. The conversion is tried first, and only a failed one is
 * walked again character by character to find the culprit. Going the other way, a table built once
 * holds the printable form of each of the 256 bytes. Control characters and broken bytes come out
 * as escapes, so text from outside cannot steer a terminal.
 */
#include "cp1251_text.h"

#include "codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veltron::cli {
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

std::string CodePointName(char32_t codePoint) {
    // The longest code point, U+10FFFF, takes 8 characters and the terminator, well within the 16
    // bytes.
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "U+%04X", static_cast<unsigned>(codePoint));
    return buffer.data();
}

std::string HexEscape(const char* format, unsigned value) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

std::string DescribeProblem(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        // DecodeUtf8 moves pos past the character, so its start is kept for the byte number,
        // counted from 1, and for quoting the character's own bytes.
        const std::size_t start = pos;
        const auto codePoint = DecodeUtf8(utf8, pos);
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

// The visible UTF-8 form of one byte's character, at most four bytes ("\x1B"); eight bytes in all,
// so that a character is copied with one 8-byte move.
struct TVisibleCharacter {
    std::array<char, 7> Bytes;
    std::uint8_t Length;
};
static_assert(sizeof(TVisibleCharacter) == 8);

const std::array<TVisibleCharacter, 256>& VisibleCharacters() {
    // Built on the first call and shared by later ones; initialisation of a local static is
    // thread-safe.
    static const std::array<TVisibleCharacter, 256> table = [] {
        std::array<TVisibleCharacter, 256> characters{};
        for (unsigned byte = 0; byte < characters.size(); ++byte) {
            const char c = static_cast<char>(byte);
            const std::string shown = IsControl(byte) || byte == kUndefinedByte ? HexEscape("\\x%02X", byte)
                                                                                : Cp1251ToUtf8(std::string_view(&c, 1));
            // copy writes no terminator, and Length tells how many of the seven bytes count; the
            // rest stay zero.
            shown.copy(characters[byte].Bytes.data(), shown.size());
            characters[byte].Length = static_cast<std::uint8_t>(shown.size());
        }
        return characters;
    }();
    return table;
}

} // namespace

TConvertedText ConvertUtf8ToCp1251(std::string_view utf8) {
    if (auto bytes = Utf8ToCp1251(utf8)) {
        return {std::move(bytes), {}};
    }
    return {std::nullopt, DescribeProblem(utf8)};
}

// Line breaks and tabs are escaped too, so a line feed becomes \x0A. The cp1251 view must not
// point into out, because resizing out may move its memory.
void AppendVisibleText(std::string& out, std::string_view cp1251) {
    constexpr std::size_t kBlock = 4096; // bytes converted at a time, so that a long text needs little more room
    const auto& table = VisibleCharacters();
    while (!cp1251.empty()) {
        const std::string_view block = cp1251.substr(0, kBlock);
        cp1251.remove_prefix(block.size());
        // Room for a whole entry from every byte on, cut back to what was written.
        const std::size_t start = out.size();
        out.resize(start + block.size() * sizeof(TVisibleCharacter));
        char* next = out.data() + start;
        for (const char byte : block) {
            const TVisibleCharacter& character = table[static_cast<unsigned char>(byte)];
            // Each copy writes all eight bytes, the Length byte included, but next advances only
            // by the visible ones. The following copy or the final resize removes the surplus: "A"
            // and byte 0x1B get 16 bytes of room, and 5 remain.
            std::memcpy(next, &character, sizeof character);
            next += character.Length;
        }
        out.resize(static_cast<std::size_t>(next - out.data()));
    }
}

std::string PrintableUtf8(std::string_view bytes, bool keepLineBreaks) {
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const auto codePoint = DecodeUtf8(bytes, pos);
        if (!codePoint) {
            // The cast to an unsigned byte keeps a negative char from being widened to a value
            // like FFFFFFD0. Reading bytes[pos] relies on a failed decode leaving pos at the byte
            // that broke the encoding.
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
        // UTF-8 continuation bytes have the top bits 10, and any other byte begins a character.
        const bool startsCharacter = (static_cast<unsigned char>(text[cut]) & 0xC0U) != 0x80U;
        // The loop stops at the first byte of the 41st character, so no character is split. With
        // two-byte letters, 40 of them (80 bytes) come back whole, while 41 are cut at byte 80 and
        // followed by "... (82 bytes)".
        if (startsCharacter && characters++ == kMessageCharacters) {
            break;
        }
    }
    if (cut == text.size()) {
        return std::string(text);
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace veltron::cli
