#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace veltron {
namespace {

// Unicode code points of the bytes 80 to BF hex; C0 to FF are U+0410 to U+044F, 00 to 7F are ASCII.
// Byte 98 hex is undefined in the code page and maps to the C1 control U+0098, so that every byte
// has a character and converts back to itself.
constexpr std::array<char32_t, 64> kHighCodePoints = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88-8F
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98-9F
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0-A7
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8-AF
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0-B7
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8-BF
};

constexpr unsigned kCyrillicCapitalA = 0xC0; // А, U+0410
constexpr char32_t kCyrillicCapitalACodePoint = 0x0410;

struct TReverseEntry {
    char32_t CodePoint;
    unsigned char Byte;
};

// The 64 entries of kHighCodePoints sorted by code point, for a binary search.
constexpr std::array<TReverseEntry, 64> MakeReverseTable() {
    std::array<TReverseEntry, 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = {kHighCodePoints[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(table.begin(), table.end(),
              [](const TReverseEntry& a, const TReverseEntry& b) { return a.CodePoint < b.CodePoint; });
    return table;
}
constexpr std::array<TReverseEntry, 64> kReverseTable = MakeReverseTable();

// Small letter of every byte. Latin A-Z and Cyrillic А-Я lie 20 hex below their small letters;
// the other Cyrillic pairs of the code page are scattered over 80 to BF hex.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 0x20);
    }
    for (unsigned c = kCyrillicCapitalA; c <= 0xDF; ++c) {
        table[c] = static_cast<unsigned char>(c + 0x20);
    }
    constexpr std::array<std::array<unsigned char, 2>, 15> kOtherPairs = {{
        {0x80, 0x90}, // Ђ ђ
        {0x81, 0x83}, // Ѓ ѓ
        {0x8A, 0x9A}, // Љ љ
        {0x8C, 0x9C}, // Њ њ
        {0x8D, 0x9D}, // Ќ ќ
        {0x8E, 0x9E}, // Ћ ћ
        {0x8F, 0x9F}, // Џ џ
        {0xA1, 0xA2}, // Ў ў
        {0xA3, 0xBC}, // Ј ј
        {0xA5, 0xB4}, // Ґ ґ
        {0xA8, 0xB8}, // Ё ё
        {0xAA, 0xBA}, // Є є
        {0xAF, 0xBF}, // Ї ї
        {0xB2, 0xB3}, // І і
        {0xBD, 0xBE}, // Ѕ ѕ
    }};
    for (const auto& pair : kOtherPairs) {
        table[pair[0]] = pair[1];
    }
    return table;
}
constexpr std::array<unsigned char, 256> kLowerTable = MakeLowerTable();

constexpr char32_t CodePointOf(unsigned char byte) noexcept {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= kCyrillicCapitalA) {
        return kCyrillicCapitalACodePoint + (byte - kCyrillicCapitalA);
    }
    return kHighCodePoints[byte - 0x80];
}

// The UTF-8 form of one byte's character, padded to three bytes so that it is copied in one go.
struct TUtf8Sequence {
    std::array<char, 3> Bytes;
    std::uint8_t Length;
};

constexpr TUtf8Sequence EncodeUtf8(char32_t cp) noexcept {
    if (cp < 0x80) {
        return {{static_cast<char>(cp), 0, 0}, 1};
    }
    if (cp < 0x800) {
        return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
    }
    // Every character of the code page lies in the Basic Multilingual Plane.
    return {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
             static_cast<char>(0x80 | (cp & 0x3F))},
            3};
}

constexpr std::array<TUtf8Sequence, 256> MakeUtf8Table() {
    std::array<TUtf8Sequence, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = EncodeUtf8(CodePointOf(static_cast<unsigned char>(b)));
    }
    return table;
}
constexpr std::array<TUtf8Sequence, 256> kUtf8Table = MakeUtf8Table();

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL; // the high bit of each of eight bytes

} // namespace

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

char LowerChar(char c) noexcept {
    return static_cast<char>(kLowerTable[static_cast<unsigned char>(c)]);
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    LowerCaseInPlace(result);
    return result;
}

void LowerCaseInPlace(std::string& text) noexcept {
    LowerCaseInto(text, text.data());
}

void LowerCaseInto(std::string_view text, char* out) noexcept {
    for (const char c : text) {
        *out++ = LowerChar(c);
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool SameLetters(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           (a == b || std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldYo(x) == FoldYo(y); }));
}

bool SameLettersIgnoreCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return VerbLetter(x) == VerbLetter(y); });
}

char VerbLetter(char c) noexcept {
    return FoldYo(LowerChar(c));
}

void VerbKeyInto(std::string_view verb, char* out) noexcept {
    for (const char c : verb) {
        *out++ = VerbLetter(c);
    }
}

std::string VerbKey(std::string_view verb) {
    std::string key(verb);
    VerbKeyInto(key, key.data());
    return key;
}

char32_t Cp1251ToCodePoint(char byte) noexcept {
    return CodePointOf(static_cast<unsigned char>(byte));
}

std::optional<char> CodePointToCp1251(char32_t codePoint) noexcept {
    if (codePoint < 0x80) {
        return static_cast<char>(codePoint);
    }
    if (codePoint >= kCyrillicCapitalACodePoint && codePoint < kCyrillicCapitalACodePoint + 64) {
        return static_cast<char>(kCyrillicCapitalA + (codePoint - kCyrillicCapitalACodePoint));
    }
    const auto* it = std::lower_bound(kReverseTable.begin(), kReverseTable.end(), codePoint,
                                      [](const TReverseEntry& e, char32_t cp) { return e.CodePoint < cp; });
    if (it != kReverseTable.end() && it->CodePoint == codePoint) {
        return static_cast<char>(it->Byte);
    }
    return std::nullopt;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    // Room for three bytes a character, the most any takes; each sequence is copied as three
    // bytes, of which the ones past its length are overwritten by the next or cut off at the end.
    std::string out(bytes.size() * 3, '\0');
    char* next = out.data();
    for (const char b : bytes) {
        const TUtf8Sequence& sequence = kUtf8Table[static_cast<unsigned char>(b)];
        std::memcpy(next, sequence.Bytes.data(), sequence.Bytes.size());
        next += sequence.Length;
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    if (!AppendUtf8AsCp1251(utf8, out)) {
        return std::nullopt;
    }
    return out;
}

namespace {

// Writes the code page's bytes of the UTF-8 text from `first` on, which has room for utf8.size()
// bytes (every character is one byte of the code page and at least one of UTF-8); `written` tells
// how many, up to a fault when there is one.
bool ConvertInto(std::string_view utf8, char* const first, std::size_t& written) noexcept {
    char* next = first;
    bool held = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) { // ASCII stays as it is: eight bytes at a time where eight are ASCII
            if (std::uint64_t eight = 0; utf8.size() - pos >= sizeof eight) {
                std::memcpy(&eight, utf8.data() + pos, sizeof eight);
                if ((eight & kHighBits) == 0) {
                    std::memcpy(next, &eight, sizeof eight);
                    next += sizeof eight;
                    pos += sizeof eight;
                    continue;
                }
            }
            *next++ = static_cast<char>(lead);
            ++pos;
            continue;
        }
        if ((lead == 0xD0 || lead == 0xD1) && pos + 1 < utf8.size()) {
            // А-я (U+0410 to U+044F), the bulk of Russian text: D0 90 to D1 8F, bytes C0 to FF.
            const auto following = static_cast<unsigned char>(utf8[pos + 1]);
            const unsigned cp = ((lead & 0x1FU) << 6U) | (following & 0x3FU);
            if ((following & 0xC0U) == 0x80U && cp >= kCyrillicCapitalACodePoint &&
                cp < kCyrillicCapitalACodePoint + 64) {
                *next++ = static_cast<char>(kCyrillicCapitalA + (cp - kCyrillicCapitalACodePoint));
                pos += 2;
                continue;
            }
        }
        const auto cp = DecodeUtf8(utf8, pos);
        const auto byte = cp ? CodePointToCp1251(*cp) : std::nullopt;
        if (!byte) {
            held = false;
            break;
        }
        *next++ = *byte;
    }
    written = static_cast<std::size_t>(next - first);
    return held;
}

} // namespace

bool AppendUtf8AsCp1251(std::string_view utf8, std::string& out) {
    // The bytes are written in place, then the text cut to them.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    std::size_t written = 0;
    const bool held = ConvertInto(utf8, out.data() + start, written);
    out.resize(start + written);
    return held;
}

bool AssignUtf8AsCp1251(std::string_view utf8, std::string& out) {
    // The text's own bytes are written over: only room it lacks is filled first.
    if (out.size() < utf8.size()) {
        out.resize(utf8.size());
    }
    std::size_t written = 0;
    const bool held = ConvertInto(utf8, out.data(), written);
    out.resize(written);
    return held;
}

bool IsRepresentableInCp1251(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = DecodeUtf8(utf8, pos);
        if (!cp || !CodePointToCp1251(*cp)) {
            return false;
        }
    }
    return true;
}

std::string Cp1251(std::string_view utf8) {
    auto converted = Utf8ToCp1251(utf8);
    if (!converted) {
        throw std::logic_error("fixed text does not fit the Windows-1251 code page");
    }
    return std::move(*converted);
}

namespace {

// A spelling as one 8-byte word, and its length from the word: fewer loads per byte.
std::uint64_t SpellingWord(const TByteSpellings& spellings, unsigned char byte) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, &spellings[byte], sizeof word);
    return word;
}

std::size_t LengthOf(std::uint64_t spelling) noexcept {
    constexpr unsigned kLengthShift = 8 * offsetof(TByteSpelling, Length);
    return static_cast<std::size_t>(spelling >> kLengthShift);
}

// Spells the bytes into `out`, which has room for seven bytes per byte and eight more.
char* SpellInto(char* out, std::string_view text, const TByteSpellings& spellings) noexcept {
    const auto spell = [&out, &spellings](char byte) {
        const std::uint64_t spelling = SpellingWord(spellings, static_cast<unsigned char>(byte));
        std::memcpy(out, &spelling, sizeof spelling);
        out += LengthOf(spelling);
    };
    std::size_t i = 0;
    // Eight bytes read at a time: read one by one, each would be read again after every write,
    // which might have changed it as far as the compiler knows.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, sizeof eight);
        for (unsigned k = 0; k < 8; ++k) {
            spell(static_cast<char>((eight >> (8 * k)) & 0xFFU));
        }
    }
    for (; i < text.size(); ++i) {
        spell(text[i]);
    }
    return out;
}

} // namespace

TByteSpellings SpellingsOf(const std::function<std::string(unsigned char)>& spell) {
    TByteSpellings spellings{};
    for (unsigned byte = 0; byte < spellings.size(); ++byte) {
        const std::string text = spell(static_cast<unsigned char>(byte));
        if (text.size() > spellings[byte].Bytes.size()) {
            throw std::logic_error("a byte's spelling is longer than seven bytes");
        }
        text.copy(spellings[byte].Bytes.data(), text.size());
        spellings[byte].Length = static_cast<std::uint8_t>(text.size());
    }
    return spellings;
}

void AppendSpelled(std::string& out, std::string_view text, const TByteSpellings& spellings) {
    constexpr std::size_t kChunk = 512; // bytes spelled at a time into a buffer on the stack
    constexpr std::size_t kMaxSpelling = sizeof(TByteSpelling) - 1;
    std::array<char, kChunk * kMaxSpelling + sizeof(TByteSpelling)> spelled; // NOLINT(*-member-init): written first
    while (!text.empty()) {
        const std::string_view chunk = text.substr(0, kChunk);
        text.remove_prefix(chunk.size());
        out.append(spelled.data(), SpellInto(spelled.data(), chunk, spellings));
    }
}

void AppendCp1251AsUtf8(std::string& out, std::string_view bytes) {
    static const TByteSpellings utf8 = SpellingsOf(
        [](unsigned char byte) { return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1)); });
    AppendSpelled(out, bytes, utf8);
}

namespace {

// The first character that the code page cannot hold: the byte (from 1) where UTF-8 breaks, or the
// character by its number and, unless it is a C1 control character, as it is.
struct TCodePageFault {
    bool NotUtf8 = false;
    std::size_t Byte = 0;
    std::string Number;
    std::string Shown;
};

std::optional<TCodePageFault> FirstCodePageFault(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> codePoint = DecodeUtf8(utf8, pos);
        if (!codePoint) {
            return TCodePageFault{true, start + 1, {}, {}};
        }
        if (!CodePointToCp1251(*codePoint)) {
            std::array<char, 16> number{};
            std::snprintf(number.data(), number.size(), "U+%04X", static_cast<unsigned>(*codePoint));
            const bool shown = *codePoint > 0x9F; // C1 control characters are not shown as they are
            return TCodePageFault{false, 0, number.data(),
                                  shown ? std::string(utf8.substr(start, pos - start)) : std::string()};
        }
    }
    return std::nullopt;
}

} // namespace

std::string CodePageProblem(std::string_view utf8) {
    const std::optional<TCodePageFault> fault = FirstCodePageFault(utf8);
    if (!fault) {
        return "cannot be written in the Windows-1251 code page";
    }
    if (fault->NotUtf8) {
        return "not valid UTF-8 (byte " + std::to_string(fault->Byte) + ")";
    }
    const std::string name = fault->Shown.empty() ? fault->Number : fault->Number + " \"" + fault->Shown + "\"";
    return "the character " + name + " is outside the Windows-1251 code page";
}

std::string CodePageProblemInRussian(std::string_view utf8) {
    const std::optional<TCodePageFault> fault = FirstCodePageFault(utf8);
    if (!fault) {
        return "не записывается в кодовой странице Windows-1251";
    }
    if (fault->NotUtf8) {
        return "не UTF-8 (байт " + std::to_string(fault->Byte) + ")";
    }
    const std::string name = fault->Shown.empty() ? fault->Number : fault->Number + " «" + fault->Shown + "»";
    return "символа " + name + " нет в кодовой странице Windows-1251";
}

} // namespace veltron
