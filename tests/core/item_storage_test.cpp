// How the dictionary keeps its objects: as records of 14 texts each ended by a 00, viewed in place,
// with the bytes of replaced and removed objects reclaimed.
#include "tests/core/core_test_support.h"
#include "tests/support/item_list_of.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <stdexcept>

namespace veltron {
namespace {

using test::kKeyEndings;
using test::kNoEndings;
using test::kOldEndings;
using test::ListOf;
using test::MakeItem;
using test::W;

std::string RecordOf(const TItem& item) {
    std::string record;
    for (const std::string& text : item) {
        record += text;
        record += '\0';
    }
    return record;
}

std::string RecordsOf(const TItemList& list) {
    std::string records;
    for (std::size_t i = 0; i < list.size(); ++i) {
        records += list.Record(i);
    }
    return records;
}

TEST(ItemStorage, SlotsRecordsAndCopiesShowTheObjectsTexts) {
    const TItem chest = MakeItem("стар", kOldEndings, "сундук", kKeyEndings);
    const TItem key = MakeItem("ключ", kKeyEndings);
    const TItemList list = ListOf({chest, TItem{}, key});
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
        EXPECT_EQ(list.Slot(0, slot), chest[slot]) << "slot " << slot;
        EXPECT_EQ(list.Slot(1, slot), "") << "slot " << slot;
        EXPECT_EQ(list.Slot(2, slot), key[slot]) << "slot " << slot;
    }
    EXPECT_EQ(list.Record(0), RecordOf(chest));
    EXPECT_EQ(list.Record(1), std::string(kItemSlots, '\0'));
    EXPECT_EQ(list[2], key);
    EXPECT_EQ(list.ToVector(), (std::vector<TItem>{chest, TItem{}, key}));
}

TEST(ItemStorage, LongTextsAreKeptWhole) {
    TItem item{};
    item[0] = std::string(1000, 'a');
    item[13] = std::string(70'000, '\xE0');
    item[7] = "x";
    TItemList list;
    list.Add(TItem{});
    list.Add(item);
    EXPECT_EQ(list[1], item);
    EXPECT_EQ(list.Slot(1, 13).size(), 70'000u);
    EXPECT_EQ(list.FindMainWord("x", 0), 1);
}

TEST(ItemStorage, ReadsBeyondTheListOrTheSlotsAreRefused) {
    const TItemList list = ListOf({MakeItem("ключ", kKeyEndings)});
    EXPECT_THROW((void)list[1], std::out_of_range);
    EXPECT_THROW((void)list.Slot(1, 0), std::out_of_range);
    EXPECT_THROW((void)list.Slot(0, kItemSlots), std::out_of_range);
    EXPECT_THROW((void)list.Record(1), std::out_of_range);
    EXPECT_THROW((void)TItemList()[0], std::out_of_range);
}

struct TZeroByteEdit {
    const char* Name;
    std::function<void(TItemList&, const TItem&)> Edit;
};

class ZeroByteText : public testing::TestWithParam<TZeroByteEdit> {};

// A 00 inside a text would end it early in the record and shift every text after it.
TEST_P(ZeroByteText, IsRefusedChangingNothing) {
    for (const std::size_t slot : {std::size_t{0}, kMainStemSlot, kItemSlots - 1}) {
        TItemList list = ListOf({MakeItem("ключ", kKeyEndings), MakeItem("лампа", kNoEndings)});
        ASSERT_EQ(list.FindMainWord(W("лампа"), 0), 1);
        const std::vector<TItem> before = list.ToVector();
        TItem bad = MakeItem("сундук", kKeyEndings);
        bad[slot] = std::string("a\0b", 3);
        EXPECT_THROW(GetParam().Edit(list, bad), std::invalid_argument) << "slot " << slot;
        EXPECT_EQ(list.ToVector(), before);
        EXPECT_EQ(list.FindMainWord(W("лампа"), 0), 1);
        EXPECT_EQ(list.FindMainWord(W("сундук"), 0), -1);
        EXPECT_TRUE(list.ContiguousRecords());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ZeroByteText,
    testing::Values(TZeroByteEdit{"Add", [](TItemList& list, const TItem& item) { list.Add(item); }},
                    TZeroByteEdit{"Replace", [](TItemList& list, const TItem& item) { list.Replace(0, item); }},
                    TZeroByteEdit{"Assign",
                                  [](TItemList& list, const TItem& item) {
                                      list.Assign({MakeItem("дверь", kNoEndings), item});
                                  }}),
    [](const testing::TestParamInfo<TZeroByteEdit>& info) { return std::string(info.param.Name); });

TEST(ItemStorage, RecordsLieInListOrderUntilAnEditLeavesBytesBehind) {
    const TItem key = MakeItem("ключ", kKeyEndings);
    const TItem lamp = MakeItem("лампа", kNoEndings);
    const TItem door = MakeItem("дверь", kNoEndings); // as long a record as the lamp's
    TItemList list = ListOf({key, lamp});
    list.Add(key);
    EXPECT_EQ(list.ContiguousRecords(), RecordsOf(list));

    list.Replace(1, door); // the same length: rewritten in place
    list.Replace(2, lamp); // the last record: rewritten where it stands
    EXPECT_EQ(list.ContiguousRecords(), RecordOf(key) + RecordOf(door) + RecordOf(lamp));

    list.Replace(0, lamp);
    EXPECT_FALSE(list.ContiguousRecords());
    EXPECT_EQ(RecordsOf(list), RecordOf(lamp) + RecordOf(door) + RecordOf(lamp));
    EXPECT_EQ(list.ToVector(), (std::vector<TItem>{lamp, door, lamp}));

    list.Assign({key});
    EXPECT_EQ(list.ContiguousRecords(), RecordOf(key));
    list.Remove(0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.StorageBytes(), 0u);
}

// The runs of records that lie back to back, from the first object on.
std::vector<std::size_t> RunLengths(const TItemList& list, std::string* bytes = nullptr) {
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < list.size();) {
        const TItemList::TRecordRun run = list.RecordRun(i);
        lengths.push_back(run.Objects);
        if (bytes != nullptr) {
            *bytes += run.Bytes;
        }
        i += run.Objects;
    }
    return lengths;
}

TEST(ItemStorage, RecordsAreFoundInRunsThatLieBackToBack) {
    std::vector<TItem> objects(2000, MakeItem("ключ", kKeyEndings));
    TItemList list = ListOf(objects);
    EXPECT_EQ(RunLengths(list), std::vector<std::size_t>{2000});

    list.Replace(1999, MakeItem("лампа", kNoEndings));  // the last record, rewritten where it stands
    list.Replace(700, MakeItem("сундук", kKeyEndings)); // moved behind the others
    list.Remove(1500);
    objects[700] = MakeItem("сундук", kKeyEndings);
    objects[1999] = MakeItem("лампа", kNoEndings);
    objects.erase(objects.begin() + 1500);
    std::string bytes;
    EXPECT_EQ(RunLengths(list, &bytes), (std::vector<std::size_t>{700, 1, 799, 499}));
    EXPECT_EQ(bytes, RecordsOf(list));
    EXPECT_EQ(list.ToVector(), objects);
    EXPECT_EQ(list.RecordRun(1999 - 1).Objects, 1u);
    EXPECT_EQ(list.RecordRun(1200).Objects, 300u);
    EXPECT_THROW((void)list.RecordRun(1999), std::out_of_range);
}

// Unused bytes are reclaimed once they outweigh the records: the records then lie in list order
// again, and the storage stays within a small multiple of them whatever the edits.
TEST(ItemStorage, ReplacedAndRemovedRecordsAreReclaimed) {
    std::mt19937 random(7);
    const auto randomItem = [&random] {
        TItem item{};
        for (std::string& text : item) {
            text.assign(random() % 6, static_cast<char>('a' + random() % 3));
        }
        return item;
    };
    std::vector<TItem> mirror(500);
    for (TItem& item : mirror) {
        item = randomItem();
    }
    TItemList list = ListOf(mirror);
    int reclaimed = 0;
    for (int edit = 0; edit < 8'000; ++edit) {
        const std::size_t at = random() % mirror.size();
        if (edit % 10 == 0) {
            list.Remove(at);
            mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(at));
            mirror.push_back(randomItem());
            list.Add(mirror.back());
        } else {
            mirror[at] = randomItem();
            list.Replace(at, mirror[at]);
        }
        const bool inOrder = list.ContiguousRecords().has_value();
        reclaimed += inOrder ? 1 : 0;
        if (inOrder || edit % 16 == 0) {
            const std::string records = RecordsOf(list);
            ASSERT_LE(list.StorageBytes(), 4 * records.size() + 2 * sizeof(std::uint64_t) * list.size() + 64)
                << "after edit " << edit;
            if (inOrder) {
                ASSERT_EQ(list.ContiguousRecords(), records) << "after edit " << edit;
            }
            std::string runs;
            RunLengths(list, &runs);
            ASSERT_EQ(runs, records) << "after edit " << edit;
        }
    }
    EXPECT_GT(reclaimed, 5);
    EXPECT_EQ(list.ToVector(), mirror);
}

TEST(ItemStorage, CopiesAndMovesKeepTheObjects) {
    TItemList original = ListOf({MakeItem("ключ", kKeyEndings), MakeItem("лампа", kNoEndings)});
    original.Replace(0, MakeItem("сундук", kKeyEndings)); // leaves unused bytes behind
    const std::vector<TItem> objects = original.ToVector();

    TItemList copy(original);
    EXPECT_EQ(copy.ToVector(), objects);
    copy.Replace(1, MakeItem("дверь", kNoEndings));
    EXPECT_EQ(original.ToVector(), objects);

    TItemList moved(std::move(copy));
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
    EXPECT_EQ(moved[1][kMainStemSlot], W("дверь"));
    copy.Add(MakeItem("ключ", kKeyEndings)); // and usable
    EXPECT_EQ(copy.FindMainWord(W("ключ"), 0), 0);

    TItemList assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(assigned.size(), 2u);
    assigned = original;
    EXPECT_EQ(assigned.ToVector(), objects);
}

// The dictionary file's layout, taken over as it is.
TEST(ItemStorage, WholeRecordsAreTakenOverInPlace) {
    const TItem chest = MakeItem("стар", kOldEndings, "сундук", kKeyEndings);
    const std::string records = RecordOf(chest) + RecordOf(TItem{}) + RecordOf(chest);
    const auto take = [](const std::string& bytes, std::size_t count, std::size_t spare = kRecordPadding) {
        TByteBuffer buffer = NewByteBuffer(bytes.size() + spare);
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        return TItemList::FromRecords(std::move(buffer), bytes.size(), bytes.size() + spare, count);
    };
    const TItemList list = take(records, 3);
    EXPECT_EQ(list.ToVector(), (std::vector<TItem>{chest, TItem{}, chest}));
    EXPECT_EQ(list.ContiguousRecords(), records);
    EXPECT_EQ(list.FindPrefix(W("старому"), 2), 0);
    EXPECT_TRUE(take("", 0).empty());

    EXPECT_THROW(take(records, 2), std::invalid_argument);
    EXPECT_THROW(take(records, 4), std::invalid_argument);
    EXPECT_THROW(take(records + "x", 3), std::invalid_argument);
    EXPECT_THROW(take(records + std::string(13, '\0'), 4), std::invalid_argument);
    EXPECT_THROW(take(records.substr(0, records.size() - 1), 3), std::invalid_argument);
    EXPECT_THROW(take(records, 3, kRecordPadding - 1), std::invalid_argument);
}

// Whole records are taken over with their count found in the same pass; anything else leaves the
// buffer with the caller, unchanged, so that it can still read the bytes its own way.
TEST(ItemStorage, WholeRecordsAreCountedWhileTheyAreSplit) {
    const TItem chest = MakeItem("стар", kOldEndings, "сундук", kKeyEndings);
    const std::string records = RecordOf(chest) + RecordOf(TItem{}) + RecordOf(chest);
    struct TCase {
        std::string Bytes;
        std::optional<std::size_t> Objects; // none: not whole records
    };
    const std::vector<TCase> cases = {
        {records, 3},
        {"", 0},
        {std::string(14, '\0'), 1},
        {records + std::string(1, '\0'), std::nullopt},
        {records.substr(0, records.size() - 1), std::nullopt},
        {records + "x", std::nullopt},
    };
    for (const TCase& c : cases) {
        TByteBuffer buffer = NewByteBuffer(c.Bytes.size() + kRecordPadding);
        std::memcpy(buffer.get(), c.Bytes.data(), c.Bytes.size());
        const std::optional<TItemList> list =
            TItemList::FromWholeRecords(buffer, c.Bytes.size(), c.Bytes.size() + kRecordPadding);
        ASSERT_EQ(list.has_value(), c.Objects.has_value()) << c.Bytes.size() << " bytes";
        if (list) {
            EXPECT_EQ(list->size(), *c.Objects);
            EXPECT_EQ(list->ContiguousRecords().value_or(""), c.Bytes);
        } else {
            ASSERT_TRUE(buffer);
            EXPECT_EQ(std::string_view(buffer.get(), c.Bytes.size()), c.Bytes);
        }
    }
}

// A big buffer is split on several threads, each part starting somewhere inside a record: the
// records must come out as a split from the start gives them, and a stray 00 anywhere still
// makes the bytes something other than whole records.
TEST(ItemStorage, BigBuffersAreSplitInPartsLikeSmallOnes) {
    std::mt19937 random(3);
    std::vector<TItem> items;
    std::string records;
    while (records.size() < (std::size_t{13} << 20)) { // three parts
        TItem item{};
        for (std::string& text : item) {
            text.assign(random() % 9, static_cast<char>('a' + random() % 26));
        }
        records += RecordOf(item);
        items.push_back(item);
    }
    const auto take = [](const std::string& bytes, std::size_t count) {
        TByteBuffer buffer = NewByteBuffer(bytes.size() + kRecordPadding);
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        return TItemList::FromRecords(std::move(buffer), bytes.size(), bytes.size() + kRecordPadding, count);
    };
    const TItemList list = take(records, items.size());
    ASSERT_EQ(list.size(), items.size());
    for (std::size_t i = 0; i < items.size(); i += 997) {
        EXPECT_EQ(list[i], items[i]) << "object " << i;
    }
    EXPECT_EQ(list[items.size() - 1], items.back());
    EXPECT_EQ(list.ContiguousRecords(), records);

    std::string shifted = records;
    const std::size_t middle = shifted.find_first_not_of('\0', shifted.size() / 2);
    shifted[middle] = '\0'; // one text more: every later record would start a text too soon
    EXPECT_THROW(take(shifted, items.size()), std::invalid_argument);
}

// A list of more objects than fit the heap's share of record starts keeps them in memory mapped
// on its own: it grows, shrinks and is copied as a small one.
TEST(ItemStorage, ListsWithManyObjectsGrowShrinkAndCopy) {
    constexpr std::size_t kObjects = 600'000; // record starts of more than 4 MiB
    const auto object = [](std::size_t number) {
        TItem item{};
        item[kMainStemSlot] = std::to_string(number);
        return item;
    };
    std::vector<TItem> items;
    items.reserve(kObjects);
    for (std::size_t i = 0; i < kObjects; ++i) {
        items.push_back(object(i));
    }
    TItemList list;
    list.Assign(items);
    for (std::size_t i = kObjects; i < kObjects + 1000; ++i) { // beyond the starts' room
        list.Add(object(i));
    }
    list.Remove(0);
    const TItemList copy(list);
    ASSERT_EQ(copy.size(), kObjects + 999);
    for (std::size_t i = 0; i < copy.size(); i += 4999) {
        EXPECT_EQ(copy[i], object(i + 1)) << "object " << i;
    }
    EXPECT_EQ(copy[copy.size() - 1], object(kObjects + 999));
    EXPECT_EQ(list.FindMainWord("777", 0), 776);
}

} // namespace
} // namespace veltron
