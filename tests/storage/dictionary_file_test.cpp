#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/storage_error.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/item_list_of.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace veltron {
namespace {

using test::Hex;
using test::ListOf;
using testing::HasSubstr;

TItem Item(std::initializer_list<const char*> utf8Slots) {
    TItem item;
    std::size_t slot = 0;
    for (const char* text : utf8Slots) {
        item.at(slot++) = Cp1251(text);
    }
    return item;
}

// «синий мяч»: the dictionary's worked example.
TItem BlueBall() {
    return Item({"син", "ий", "его", "ему", "ий", "им", "ем", "мяч", "", "а", "у", "", "ом", "е"});
}

const std::string kWorkedExampleFile = Hex("F1 E8 ED 00 E8 E9 00 E5 E3 EE 00 E5 EC F3 00 E8 E9 00 E8 EC 00 E5 EC 00"
                                           "EC FF F7 00 00 E0 00 F3 00 00 EE EC 00 E5 00");

TEST(DictionaryFile, WorkedExampleIsWrittenByteForByte) {
    const std::string bytes = SerializeDictionaryFile(ListOf({BlueBall()}));
    ASSERT_EQ(bytes.size(), 39U);
    EXPECT_EQ(bytes, kWorkedExampleFile);
}

TEST(DictionaryFile, WorkedExampleIsReadAsOneObject) {
    EXPECT_EQ(ParseDictionaryFile(kWorkedExampleFile, "example.dic").ToVector(), std::vector<TItem>{BlueBall()});
}

TEST(DictionaryFile, WhatIsReadIsWrittenBackUnchanged) {
    TItem withoutPrefix = Item({"", "", "", "", "", "", "", "ключ", "", "а", "у", "", "ом", "е"});
    TItem lastTextEmpty = Item({"стар", "ый", "ого", "ому", "ый", "ым", "ом", "сундук", "", "а", "у", "", "ом", ""});
    const std::vector<TItem> items = {BlueBall(), withoutPrefix, TItem{}, lastTextEmpty};
    const std::string saved = SerializeDictionaryFile(ListOf(items));
    const TItemList loaded = ParseDictionaryFile(saved, "round.dic");
    EXPECT_EQ(loaded.ToVector(), items);
    EXPECT_EQ(SerializeDictionaryFile(loaded), saved);
}

TEST(DictionaryFile, LastTextEmptyOrNotGivesTheSameNumberOfObjects) {
    TItem emptyLast = BlueBall();
    emptyLast[13].clear();
    for (const TItem& last : {BlueBall(), emptyLast}) {
        const std::string bytes = SerializeDictionaryFile(ListOf({BlueBall(), last}));
        EXPECT_EQ(ParseDictionaryFile(bytes, "d.dic").size(), 2U);
    }
}

struct TDictionaryCase {
    const char* Name;
    std::string Bytes;
    std::optional<std::size_t> Items; // empty: the file is refused as damaged
    const char* Detail = "";
};

class DictionaryFileInputs : public testing::TestWithParam<TDictionaryCase> {};

TEST_P(DictionaryFileInputs, LoadCompletelyOrAreRefusedNamingTheFile) {
    const TDictionaryCase& c = GetParam();
    if (c.Items) {
        EXPECT_EQ(ParseDictionaryFile(c.Bytes, "d.dic").size(), *c.Items);
        return;
    }
    try {
        ParseDictionaryFile(c.Bytes, "/home/u/broken.dic");
        FAIL() << "a damaged file was loaded";
    } catch (const TStorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Файл \"/home/u/broken.dic\" повреждён или не является файлом словаря"));
        EXPECT_THAT(error.what(), HasSubstr(c.Detail));
    }
}

const std::string kFourteenZeros(14, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryFileInputs,
    testing::Values(
        TDictionaryCase{"EmptyFile", "", 0}, TDictionaryCase{"OneZeroByte", Hex("00"), 0},
        TDictionaryCase{"OneOtherByte", Hex("41"), 0},
        TDictionaryCase{"FourteenZerosAreOneEmptyObject", kFourteenZeros, 1},
        TDictionaryCase{"StrayByteAfterTheLastRecordIsNeverRead", kWorkedExampleFile + Hex("41"), 1},
        TDictionaryCase{"StrayZeroAfterARecordWithAnEmptyLastText", kFourteenZeros + Hex("00"), 1},
        TDictionaryCase{"SecondToLastTextEndedByTheLastByteButOne", std::string(12, '\0') + Hex("41 42 00"), 1},
        TDictionaryCase{"TwoBytesWithoutZero", Hex("41 42"), std::nullopt, "записи объекта №0: прочитано 1 из 14"},
        TDictionaryCase{"CutInsideTheFirstRecord", Hex("41 00 42 00"), std::nullopt,
                        "записи объекта №0: прочитано 3 из 14"},
        TDictionaryCase{"ThirteenZerosAreOneTextShort", std::string(13, '\0'), std::nullopt,
                        "записи объекта №0: прочитано 13 из 14"},
        TDictionaryCase{"CutInsideTheSecondRecord", kFourteenZeros + Hex("41 42 43"), std::nullopt,
                        "записи объекта №1: прочитано 1 из 14"},
        TDictionaryCase{"CutAfterThirteenTextsOfTheSecondRecord", kWorkedExampleFile + std::string(13, '\0') + "a",
                        std::nullopt, "записи объекта №1: прочитано 13 из 14"}),
    [](const testing::TestParamInfo<TDictionaryCase>& info) { return std::string(info.param.Name); });

// The whole-file parse against reading record after record with ReadText, as long as two bytes
// are unread: the same objects, or the same refusal naming the same record and the same count of
// texts read. Files of 00 and one letter, where every ending rule meets every other.
struct TReadByRecords {
    std::optional<std::vector<TItem>> Items;
    std::size_t CutRecord = 0;
    std::size_t TextsRead = 0;
};

TReadByRecords ReadByRecords(const std::string& bytes) {
    TReadByRecords result;
    std::vector<TItem> items;
    TByteReader in(bytes);
    while (in.Remaining() >= 2) {
        TItem& item = items.emplace_back();
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            try {
                item[slot] = ReadText(in);
            } catch (const TStorageError&) {
                result.CutRecord = items.size() - 1;
                result.TextsRead = slot;
                return result;
            }
        }
    }
    result.Items = std::move(items);
    return result;
}

void ExpectParsedAsReadByRecords(const std::string& bytes) {
    const TReadByRecords expected = ReadByRecords(bytes);
    ASSERT_EQ(ReadsAsDictionaryFile(bytes), expected.Items.has_value()) << testing::PrintToString(bytes);
    try {
        const TItemList parsed = ParseDictionaryFile(bytes, "d.dic");
        ASSERT_TRUE(expected.Items) << "a cut file was loaded: " << testing::PrintToString(bytes);
        ASSERT_EQ(parsed.ToVector(), *expected.Items) << testing::PrintToString(bytes);
    } catch (const TStorageError& error) {
        ASSERT_FALSE(expected.Items) << error.what();
        ASSERT_THAT(error.what(), HasSubstr("записи объекта №" + std::to_string(expected.CutRecord) + ": прочитано " +
                                            std::to_string(expected.TextsRead) + " из 14"));
    }
}

TEST(DictionaryFileParse, AgreesWithReadingRecordByRecordOnEveryShortFile) {
    for (std::size_t length = 0; length <= 15; ++length) {
        for (std::uint32_t bits = 0; bits < (std::uint32_t{1} << length); ++bits) {
            std::string bytes(length, '\0');
            for (std::size_t i = 0; i < length; ++i) {
                bytes[i] = (bits >> i) & 1U ? 'a' : '\0';
            }
            ExpectParsedAsReadByRecords(bytes);
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(DictionaryFileParse, AgreesWithReadingRecordByRecordOnLongerFiles) {
    std::mt19937 random(5);
    for (int file = 0; file < 3000 && !testing::Test::HasFatalFailure(); ++file) {
        std::string bytes(random() % 120, '\0');
        for (char& c : bytes) {
            c = random() % 3 == 0 ? static_cast<char>('a' + random() % 2) : '\0';
        }
        ExpectParsedAsReadByRecords(bytes);
    }
}

// A program that has not turned mapping on (the window program, the library) holds a copy of what it
// loaded: another program cutting the file short afterwards changes nothing in the list.
TEST(DictionaryFileLoad, KeepsACopyThatOutlastsTheFileBeingCutShort) {
    const test::TScratchFolder folder;
    const std::string path = folder.File("big.dic");
    std::string bytes;
    while (bytes.size() < (std::size_t{2} << 20)) {
        bytes += kWorkedExampleFile;
    }
    test::WriteBytes(path, bytes);
    TItemList items;
    LoadDictionaryFile(items, path);

    std::filesystem::resize_file(path, 100);

    EXPECT_EQ(items.ContiguousRecords(), bytes);
    EXPECT_EQ(items.FindMainWord(Cp1251("мячом"), 4), 0);
    EXPECT_EQ(items.FindMainWord(Cp1251("нечто"), 4), -1);
}

} // namespace
} // namespace veltron
