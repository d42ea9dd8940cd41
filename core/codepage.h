// The Windows-1251 code page: every model text is held in it, as bytes in a std::string.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltron {

// The core reads text 8 bytes at a time as one word, its first byte in the lowest bits (the record
// scans, the form hash, the spelling of control characters): every system it is built for is
// little-endian.
static_assert(std::endian::native == std::endian::little, "the core reads words little-endian");

// The small letter of a Windows-1251 byte (Latin A-Z, Cyrillic А-Я, Ё and the other letter pairs);
// every other byte is returned unchanged.
char LowerChar(char c) noexcept;

// Every byte lower-cased by LowerChar.
std::string LowerCase(std::string_view text);
void LowerCaseInPlace(std::string& text) noexcept;
// Writes the text lower-cased to out, which has room for text.size() bytes.
void LowerCaseInto(std::string_view text, char* out) noexcept;

// Equal when both texts have the same length and their bytes are equal after LowerChar.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// Russian readers take ё and е as one letter: wherever words are compared, ё (B8 hex) counts as
// е (E5) and Ё (A8) as Е (C5). The words themselves are kept and shown as they were written.
inline constexpr char kSmallYo = '\xB8';
inline constexpr char kCapitalYo = '\xA8';
inline constexpr char kSmallYe = '\xE5';
inline constexpr char kCapitalYe = '\xC5';

// The letter that a byte counts as in a comparison of words: е for ё, Е for Ё, any other byte itself.
[[nodiscard]] constexpr char FoldYo(char c) noexcept {
    return c == kSmallYo ? kSmallYe : c == kCapitalYo ? kCapitalYe : c;
}

// Dictionary forms and constant words: the same bytes, letter case counting, ё and е one letter.
[[nodiscard]] bool SameLetters(std::string_view a, std::string_view b) noexcept;
// Verb forms: equal after LowerChar, ё and е one letter.
[[nodiscard]] bool SameLettersIgnoreCase(std::string_view a, std::string_view b) noexcept;
// A letter of a verb form as verb forms are compared: its small letter, ё as е.
[[nodiscard]] char VerbLetter(char c) noexcept;
// A verb form with every letter as VerbLetter takes it: two forms are the same verb exactly when
// their keys are equal.
[[nodiscard]] std::string VerbKey(std::string_view verb);
// The same written to out, which has room for verb.size() bytes.
void VerbKeyInto(std::string_view verb, char* out) noexcept;

// Windows-1251 bytes to UTF-8. Every one of the 256 bytes maps to one Unicode character
// (the undefined byte 98 hex maps to U+0098), so this never fails and is exactly reversible.
std::string Cp1251ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1251 bytes; empty when the text is not valid UTF-8 or holds a character
// that the code page cannot hold.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// Appends the Windows-1251 bytes of a UTF-8 text to out; false (out then holds part of it) when
// the text is not valid UTF-8 or holds a character that the code page cannot hold.
bool AppendUtf8AsCp1251(std::string_view utf8, std::string& out);
// The same in place of what out held, writing over its bytes (for a text that converts phrase
// after phrase); false, out holding part of it, as above.
bool AssignUtf8AsCp1251(std::string_view utf8, std::string& out);

// Decodes the well-formed UTF-8 sequence at pos and moves pos past it; nothing (pos unchanged) on
// malformed input: truncated or stray continuation bytes, overlong forms, surrogates, beyond
// U+10FFFF. pos must be less than text.size().
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// One Unicode code point to its Windows-1251 byte, if the code page holds it.
std::optional<char> CodePointToCp1251(char32_t codePoint) noexcept;
char32_t Cp1251ToCodePoint(char byte) noexcept;

// Why a UTF-8 text cannot be held in the code page, in the one wording that the command line and
// the library show: «not valid UTF-8 (byte 3)», «the character U+4E2D "中" is outside the
// Windows-1251 code page» (a C1 control character by its number alone). For a text that can be
// held: «cannot be written in the Windows-1251 code page».
[[nodiscard]] std::string CodePageProblem(std::string_view utf8);
// The same in Russian, as the library says it: «не UTF-8 (байт 3)», «символа U+4E2D «中» нет в
// кодовой странице Windows-1251».
[[nodiscard]] std::string CodePageProblemInRussian(std::string_view utf8);

// Whether every character of a UTF-8 text can be held in the code page.
bool IsRepresentableInCp1251(std::string_view utf8);

// How each of the 256 bytes is written out at an edge (as UTF-8, escaped or not): up to seven bytes.
// Eight bytes in all, so that a byte's spelling is copied with one 8-byte move.
struct TByteSpelling {
    std::array<char, 7> Bytes;
    std::uint8_t Length;
};
static_assert(sizeof(TByteSpelling) == 8);
using TByteSpellings = std::array<TByteSpelling, 256>;

// The table of every byte's spelling, as `spell` gives it for each byte (a text of at most seven
// bytes; a longer one throws std::logic_error, which would be a fault in the source).
[[nodiscard]] TByteSpellings SpellingsOf(const std::function<std::string(unsigned char)>& spell);

// Appends the spelling of every byte of text. out grows by exactly the spelling, without being
// filled beforehand.
void AppendSpelled(std::string& out, std::string_view text, const TByteSpellings& spellings);
// Appends the text in UTF-8, as Cp1251ToUtf8 gives it, spelled as AppendSpelled does.
void AppendCp1251AsUtf8(std::string& out, std::string_view bytes);

// For the system's fixed texts, written in UTF-8 in the source: converts a text that is known to
// fit the code page (throws std::logic_error otherwise, which would be a fault in the source).
std::string Cp1251(std::string_view utf8);

} // namespace veltron
