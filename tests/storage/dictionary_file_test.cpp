#include "codepage.h"
#include "dictionary_file.h"
#include "storage_error.h"
#include "storage_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace veltron {
namespace {

using test::Hex;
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

TItemList ListOf(std::vector<TItem> items) {
    TItemList list;
    list.Assign(std::move(items));
    return list;
}

const std::string kWorkedExampleFile = Hex("F1 E8 ED 00 E8 E9 00 E5 E3 EE 00 E5 EC F3 00 E8 E9 00 E8 EC 00 E5 EC 00"
                                           "EC FF F7 00 00 E0 00 F3 00 00 EE EC 00 E5 00");

TEST(DictionaryFile, WorkedExampleIsWrittenByteForByte) {
    const std::string bytes = SerializeDictionaryFile(ListOf({BlueBall()}));
    ASSERT_EQ(bytes.size(), 39U);
    EXPECT_EQ(bytes, kWorkedExampleFile);
}

TEST(DictionaryFile, WorkedExampleIsReadAsOneObject) {
    EXPECT_EQ(ParseDictionaryFile(kWorkedExampleFile, "example.dic"), std::vector<TItem>{BlueBall()});
}

TEST(DictionaryFile, WhatIsReadIsWrittenBackUnchanged) {
    TItem withoutPrefix = Item({"", "", "", "", "", "", "", "ключ", "", "а", "у", "", "ом", "е"});
    TItem lastTextEmpty = Item({"стар", "ый", "ого", "ому", "ый", "ым", "ом", "сундук", "", "а", "у", "", "ом", ""});
    const std::vector<TItem> items = {BlueBall(), withoutPrefix, TItem{}, lastTextEmpty};
    const std::string saved = SerializeDictionaryFile(ListOf(items));
    const std::vector<TItem> loaded = ParseDictionaryFile(saved, "round.dic");
    EXPECT_EQ(loaded, items);
    EXPECT_EQ(SerializeDictionaryFile(ListOf(loaded)), saved);
}

TEST(DictionaryFile, LastTextEmptyOrNotGivesTheSameNumberOfObjects) {
    TItem emptyLast = BlueBall();
    emptyLast[13].clear();
    for (const TItem& last : {BlueBall(), emptyLast}) {
        const std::string bytes = SerializeDictionaryFile(ListOf({BlueBall(), last}));
        EXPECT_EQ(ParseDictionaryFile(bytes, "d.dic").size(), 2U);
    }
}

TEST(DictionaryFile, SavingRefusesATextHoldingAZeroByte) {
    TItem item = BlueBall();
    item[7] = std::string("m\0", 2);
    try {
        SerializeDictionaryFile(ListOf({BlueBall(), item}));
        FAIL() << "a text with a zero byte was written";
    } catch (const TStorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("объекта №1"));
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

} // namespace
} // namespace veltron
