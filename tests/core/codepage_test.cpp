#include "core/codepage.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace veltron {
namespace {

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

std::string ByteRange(int first, int last) {
    std::string bytes;
    for (int b = first; b <= last; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(CodePage, EveryByteIsOneCharacterAndConvertsBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char32_t cp = Cp1251ToCodePoint(byte);
        EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its character";
        EXPECT_EQ(CodePointToCp1251(cp), byte) << "byte " << b;
        const std::string one(1, byte);
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << "byte " << b;
    }
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(AllBytes())), AllBytes());
}

// The expected characters are written out independently of the conversion table.
TEST(CodePage, UpperHalfMapsToTheCodePageCharacters) {
    EXPECT_EQ(Cp1251ToUtf8(ByteRange(0x80, 0xBF)), "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
                                                   "ђ‘’“”•–—\u0098™љ›њќћџ"
                                                   "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
                                                   "°±Ііґµ¶·ё№є»јЅѕї");
    EXPECT_EQ(Cp1251ToUtf8(ByteRange(0xC0, 0xFF)), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                                   "абвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(Cp1251ToUtf8(ByteRange(0x00, 0x7F)), ByteRange(0x00, 0x7F));
}

TEST(CodePage, UndefinedByte98IsTheControlCharacterU0098) {
    EXPECT_EQ(Cp1251ToCodePoint('\x98'), U'\u0098');
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(Utf8ToCp1251("\xC2\x98"), "\x98");
    EXPECT_EQ(LowerChar('\x98'), '\x98');
}

TEST(CodePage, LowerCasesEveryCapitalLetterAndNothingElse) {
    const std::string capitals = *Utf8ToCp1251("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                               "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                               "ЁЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
    const std::string smalls = *Utf8ToCp1251("abcdefghijklmnopqrstuvwxyz"
                                             "абвгдежзийклмнопрстуфхцчшщъыьэюя"
                                             "ёђѓљњќћџўјґєїіѕ");
    ASSERT_EQ(capitals.size(), smalls.size());
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        EXPECT_EQ(LowerChar(capitals[i]), smalls[i]) << "capital " << Cp1251ToUtf8(capitals.substr(i, 1));
    }
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (capitals.find(byte) == std::string::npos) {
            EXPECT_EQ(LowerChar(byte), byte) << "byte " << b;
        }
    }
    EXPECT_EQ(LowerCase(capitals), smalls);
    std::string inPlace = capitals;
    LowerCaseInPlace(inPlace);
    EXPECT_EQ(inPlace, smalls);
}

struct TCaseCompare {
    const char* Name;
    const char* A;
    const char* B;
    bool Equal;
};

TEST(CodePage, ComparesWithoutRegardToLetterCase) {
    const TCaseCompare cases[] = {
        {"same", "открыть", "открыть", true}, {"mixed case", "Открыть", "оТКРЫТЬ", true},
        {"yo pair", "ЁЖ", "ёж", true},        {"other pairs", "ЎЈҐЄЇІЅЂЃЉЊЌЋЏ", "ўјґєїіѕђѓљњќћџ", true},
        {"latin", "Key", "kEY", true},        {"both empty", "", "", true},
        {"yo is not ye", "Ё", "е", false},    {"longer", "ключ", "ключи", false},
        {"one empty", "", "а", false},        {"different letters", "ключ", "клюв", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoreCase(*Utf8ToCp1251(c.A), *Utf8ToCp1251(c.B)), c.Equal) << c.Name;
    }
}

// Words are compared with ё as е: byte for byte (letter case counting) for dictionary forms and
// constants, without regard to letter case for verb forms, whose keys are equal just when they are.
TEST(CodePage, ComparesWordsWithYoAsYe) {
    struct TWordCompare {
        const char* Name;
        const char* A;
        const char* B;
        bool Same;
        bool SameIgnoringCase;
    };
    const TWordCompare cases[] = {
        {"same", "зелёный", "зелёный", true, true},
        {"yo for ye", "зелёный", "зеленый", true, true},
        {"capital yo for capital ye", "ЁЖ", "ЕЖ", true, true},
        {"capital yo for small ye", "Ёж", "еж", false, true},
        {"yo is no other letter", "ёж", "эж", false, false},
        {"ye twice", "ещё", "ёще", true, true},
        {"longer", "ёж", "ежи", false, false},
        {"other bytes", "ключ", "ключ", true, true},
        {"letter case", "Ключ", "ключ", false, true},
        {"both empty", "", "", true, true},
    };
    for (const TWordCompare& c : cases) {
        const std::string a = *Utf8ToCp1251(c.A);
        const std::string b = *Utf8ToCp1251(c.B);
        EXPECT_EQ(SameLetters(a, b), c.Same) << c.Name;
        EXPECT_EQ(SameLetters(b, a), c.Same) << c.Name;
        EXPECT_EQ(SameLettersIgnoreCase(a, b), c.SameIgnoringCase) << c.Name;
        EXPECT_EQ(VerbKey(a) == VerbKey(b), c.SameIgnoringCase) << c.Name;
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool yo = c == Cp1251("ё")[0] || c == Cp1251("Ё")[0];
        EXPECT_EQ(FoldYo(c), c == Cp1251("ё")[0] ? Cp1251("е")[0] : c == Cp1251("Ё")[0] ? Cp1251("Е")[0] : c);
        EXPECT_EQ(FoldYo(c) != c, yo);
    }
}

TEST(CodePage, NamesWhyATextDoesNotFitTheCodePage) {
    EXPECT_EQ(CodePageProblem("ab\xFF"), "not valid UTF-8 (byte 3)");
    EXPECT_EQ(CodePageProblem("ключ 中"), "the character U+4E2D \"中\" is outside the Windows-1251 code page");
    EXPECT_EQ(CodePageProblem("\xC2\x81"), "the character U+0081 is outside the Windows-1251 code page");
    EXPECT_EQ(CodePageProblem("ключ"), "cannot be written in the Windows-1251 code page");
    EXPECT_EQ(CodePageProblemInRussian("ab\xFF"), "не UTF-8 (байт 3)");
    EXPECT_EQ(CodePageProblemInRussian("ключ 中"), "символа U+4E2D «中» нет в кодовой странице Windows-1251");
    EXPECT_EQ(CodePageProblemInRussian("\xC2\x81"), "символа U+0081 нет в кодовой странице Windows-1251");
}

struct TUtf8Case {
    const char* Name;
    std::string Text;
};

TEST(CodePage, RejectsMalformedUtf8AndCharactersOutsideTheCodePage) {
    const TUtf8Case cases[] = {
        {"truncated two-byte", "\xD0"}, {"truncated three-byte", "\xE2\x82"},
        {"stray continuation", "\x80"}, {"continuation missing", "\xD0\x41"},
        {"overlong slash", "\xC0\xAF"}, {"overlong three-byte", "\xE0\x80\x80"},
        {"surrogate", "\xED\xA0\x80"},  {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid lead byte", "\xFF"},  {"malformed after good text", "ключ\xD0"},
        {"CJK character", "日"},        {"emoji", "😀"},
        {"Latin Extended", "ā"},        {"C1 control other than U+0098", "\u0081"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Utf8ToCp1251(c.Text).has_value()) << c.Name;
        EXPECT_FALSE(IsRepresentableInCp1251(c.Text)) << c.Name;
    }
}

TEST(CodePage, AcceptsTextsThatTheCodePageHolds) {
    const TUtf8Case cases[] = {
        {"empty", ""},
        {"ASCII with controls", std::string("a\tb\n\0c", 6)},
        {"Cyrillic", "Вельтрон"},
        {"signs", "№€«»—…"},
        {"U+0098", "\u0098"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsRepresentableInCp1251(c.Text)) << c.Name;
        const auto bytes = Utf8ToCp1251(c.Text);
        ASSERT_TRUE(bytes.has_value()) << c.Name;
        EXPECT_EQ(Cp1251ToUtf8(*bytes), c.Text) << c.Name;
    }
    EXPECT_EQ(Utf8ToCp1251("Ёё№"), "\xA8\xB8\xB9");
}

// Appending keeps what the text held; a text that cannot be held leaves what came before the fault.
TEST(CodePage, AppendsAfterWhatTheTextHolds) {
    std::string out = "ab";
    EXPECT_TRUE(AppendUtf8AsCp1251("Ёж x", out));
    EXPECT_EQ(out, "ab\xA8\xE6 x");
    EXPECT_FALSE(AppendUtf8AsCp1251("яz中ж", out));
    EXPECT_EQ(out, "ab\xA8\xE6 x\xFFz");
    out = "c";
    EXPECT_FALSE(AppendUtf8AsCp1251("\xD0", out));
    EXPECT_EQ(out, "c");
}

// Assigning writes over a text longer or shorter than the result, as appending to an empty one.
TEST(CodePage, AssignsOverWhatTheTextHeld) {
    for (const std::string& held : {std::string(), std::string("xy"), std::string(40, 'q')}) {
        for (const std::string_view utf8 : {"Ёж x", "яz中ж", "\xD0", "", "abcdefghijklmnopq rst"}) {
            std::string appended;
            const bool appendHeld = AppendUtf8AsCp1251(utf8, appended);
            std::string out = held;
            EXPECT_EQ(AssignUtf8AsCp1251(utf8, out), appendHeld) << utf8;
            EXPECT_EQ(out, appended) << utf8 << " over " << held.size() << " bytes";
        }
    }
}

TEST(CodePage, FixedTextHelperConvertsOrThrows) {
    EXPECT_EQ(Cp1251("Анализ завершён"), "\xC0\xED\xE0\xEB\xE8\xE7 \xE7\xE0\xE2\xE5\xF0\xF8\xB8\xED");
    EXPECT_THROW(Cp1251("日本"), std::logic_error);
    EXPECT_THROW(Cp1251("\xD0"), std::logic_error);
}

// Spellings of every length from none to seven bytes, on texts around the size spelled at a time,
// against the spellings joined one by one.
TEST(CodePage, SpellsEveryByteWhateverTheLengthOfTheText) {
    TByteSpellings spellings{};
    for (unsigned byte = 0; byte < spellings.size(); ++byte) {
        spellings[byte].Length = static_cast<std::uint8_t>(byte % 8);
        spellings[byte].Bytes.fill(static_cast<char>('a' + byte % 26));
    }
    for (const std::size_t size : {0U, 1U, 511U, 512U, 513U, 1500U}) {
        std::string text(size, '\0');
        std::string expected = "kept";
        for (std::size_t i = 0; i < size; ++i) {
            text[i] = static_cast<char>((i * 37 + 11) % 256);
            const auto& spelling = spellings[static_cast<unsigned char>(text[i])];
            expected.append(spelling.Bytes.data(), spelling.Length);
        }
        std::string out = "kept";
        AppendSpelled(out, text, spellings);
        EXPECT_EQ(out, expected) << size << " bytes";
    }
}

} // namespace
} // namespace veltron
