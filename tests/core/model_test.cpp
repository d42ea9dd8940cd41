/*
 * Checks the model's data types and, above all, how the dictionary finds an object by a word form.
 * TItemList is filled with objects, and FindPrefix and FindMainWord are asked for a form and a
 * case index; they answer with the position of the first object that has the form, or -1. Many
 * tests look a word up before an edit as well as after it, because a look-up builds an index that
 * must then keep up with adding, replacing, removing, assigning, clearing, copying and moving.
 * Sought words pass through W, which gives them the same bytes as the texts stored by MakeItem.
 */
#include "tests/core/core_test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace veltron {
namespace {

using test::kKeyEndings;
using test::kNoEndings;
using test::kOldEndings;
using test::MakeItem;
using test::W;

TEST(Model, StartsEmpty) {
    const TModel model;
    EXPECT_TRUE(model.Command.Verbs.empty());
    EXPECT_TRUE(model.Command.Templates.empty());
    EXPECT_TRUE(model.Command.Parameters.empty());
    EXPECT_TRUE(model.ItemList.empty());
    for (const std::string& slot : model.CurrentItem) {
        EXPECT_TRUE(slot.empty());
    }
    const TTemplate made;
    EXPECT_TRUE(made.Elements.empty());
    EXPECT_TRUE(made.AuxText.empty());
}

TEST(Model, CaseCodesAreTheSixCasesInOrder) {
    EXPECT_EQ(CaseCodes(), (std::vector<std::string>{W("ИП"), W("РП"), W("ДП"), W("ВП"), W("ТП"), W("ПП")}));
    // Letter case does not matter, so "Дп" gives 2, but the whole code must match: "В" and "ВПП"
    // are refused, and so is "VP" in Latin letters. Refusal is answered with kCaseCount, one past
    // the last valid index, so callers must compare before using the result as an index.
    const std::pair<const char*, std::size_t> codes[] = {
        {"ИП", 0},          {"рп", 1},        {"Дп", 2},           {"вП", 3},         {"ТП", 4},          {"пп", 5},
        {"ЗП", kCaseCount}, {"", kCaseCount}, {"ВПП", kCaseCount}, {"В", kCaseCount}, {"VP", kCaseCount},
    };
    for (const auto& [code, index] : codes) {
        EXPECT_EQ(CaseIndexOf(W(code)), index) << code;
    }
}

TEST(Model, FreeTemplatesReleasesTemplatesOnly) {
    TCommand command;
    command.Verbs = {W("взять"), W("открыть")};
    command.Parameters = {4, 5};
    for (int i = 0; i < 3; ++i) {
        TTemplate made = test::MakeTemplate({test::Object("ВП"), test::Constant("ключом")});
        made.AuxText = "aux";
        command.Templates.push_back(made);
    }
    FreeTemplates(command);
    EXPECT_TRUE(command.Templates.empty());
    EXPECT_EQ(command.Verbs, (std::vector<std::string>{W("взять"), W("открыть")}));
    EXPECT_EQ(command.Parameters, (std::vector<std::size_t>{4, 5}));

    // The command stays usable after the release: a new template is the only one and carries
    // nothing over from the three freed ones.
    command.Templates.push_back(test::MakeTemplate({test::Object("ИП")}));
    ASSERT_EQ(command.Templates.size(), 1u);
    EXPECT_EQ(command.Templates[0].Elements, (std::vector<TElement>{test::Object("ИП")}));
}

TEST(Model, FreeTemplatesOnACommandWithoutTemplatesChangesNothing) {
    TCommand command;
    command.Verbs = {W("взять")};
    command.Parameters = {1};
    FreeTemplates(command);
    EXPECT_TRUE(command.Templates.empty());
    EXPECT_EQ(command.Verbs.size(), 1u);
    EXPECT_EQ(command.Parameters, std::vector<std::size_t>{1});
}

TEST(Model, ClearEmptiesTheDictionary) {
    TItemList empty;
    empty.Clear();
    EXPECT_TRUE(empty.empty());

    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    items.Add(MakeItem("лампа", kNoEndings));
    // Looking the word up first makes sure there is an index for Clear to drop; a stale one would
    // still answer 0 below.
    ASSERT_EQ(items.FindMainWord(W("ключ"), 0), 0);
    items.Clear();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(items.FindMainWord(W("ключ"), 0), -1);
}

TEST(Model, WordFormsJoinStemAndEndingOfTheCase) {
    TItemList items;
    // A form is the stem followed by the ending of the asked case. In case 4 "сундук" and "ом"
    // give "сундуком", in case 1 "сундук" and "а" give "сундука", and in case 3 the ending is
    // empty, so the form equals the stem.
    items.Add(MakeItem("стар", kOldEndings, "сундук", kKeyEndings));
    EXPECT_EQ(items.FindPrefix(W("старый"), 3), 0);
    EXPECT_EQ(items.FindMainWord(W("сундук"), 3), 0);
    EXPECT_EQ(items.FindPrefix(W("старым"), 4), 0);
    EXPECT_EQ(items.FindMainWord(W("сундуком"), 4), 0);
    EXPECT_EQ(items.FindPrefix(W("старого"), 1), 0);
    EXPECT_EQ(items.FindMainWord(W("сундука"), 1), 0);
    // A form of another case, the stem alone, or a different letter case is not the form.
    EXPECT_EQ(items.FindMainWord(W("сундуком"), 3), -1);
    EXPECT_EQ(items.FindPrefix(W("стар"), 3), -1);
    EXPECT_EQ(items.FindMainWord(W("Сундук"), 3), -1);
    // "сундук" is this object's main word in case 3, but the qualifying word is searched
    // separately and there the form is "старый".
    EXPECT_EQ(items.FindPrefix(W("сундук"), 3), -1);
}

TEST(Model, AnObjectWithoutQualifyingWordHasTheEmptyPrefixFormInEveryCase) {
    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        // The qualifying stem and its endings are all empty, so the joined form is the empty text
        // in each of the six cases and an empty search matches it. The main word always contains
        // "ключ", so the same search finds nothing there.
        EXPECT_EQ(items.FindPrefix("", k), 0) << "case " << k;
        EXPECT_EQ(items.FindMainWord("", k), -1) << "case " << k;
    }
}

TEST(Model, LookUpsOutsideTheSixCasesOrInAnEmptyListFindNothing) {
    TItemList items;
    EXPECT_EQ(items.FindPrefix("", 0), -1);
    EXPECT_EQ(items.FindMainWord("", 0), -1);
    // All texts of this object are empty, so an empty form matches it in any valid case. That
    // makes the -1 answers below come from the case index alone, not from a missing word.
    items.Add(TItem{});
    EXPECT_EQ(items.FindMainWord("", 5), 0);
    // The last value wraps round to the largest std::size_t, so a range check that added to the
    // index before comparing would overflow and let it through.
    for (const std::size_t k : {kCaseCount, kCaseCount + 1, std::size_t{100}, static_cast<std::size_t>(-1)}) {
        EXPECT_EQ(items.FindPrefix("", k), -1) << "case " << k;
        EXPECT_EQ(items.FindMainWord("", k), -1) << "case " << k;
    }
}

TEST(Model, RemovingAnObjectRenumbersTheLaterOnes) {
    TItemList items;
    for (const char* stem : {"ключ", "лампа", "сундук", "дверь"}) {
        items.Add(MakeItem(stem, kNoEndings));
    }
    ASSERT_EQ(items.FindMainWord(W("дверь"), 0), 3); // builds the index before the change
    // Positions above the removed one drop by one: "сундук" goes from 2 to 1 and "дверь" from 3 to
    // 2, while "ключ" before it stays at 0.
    items.Remove(1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1][kMainStemSlot], W("сундук"));
    EXPECT_EQ(items.FindMainWord(W("ключ"), 0), 0);
    EXPECT_EQ(items.FindMainWord(W("сундук"), 0), 1);
    EXPECT_EQ(items.FindMainWord(W("дверь"), 0), 2);
    EXPECT_EQ(items.FindMainWord(W("лампа"), 0), -1);
}

TEST(Model, TheFirstObjectWithAFormIsFoundAfterEveryKindOfEdit) {
    TItemList items;
    // Equal objects are allowed, and the lowest position wins. An index that remembers one
    // position per form must therefore find the next holder when the first one goes.
    items.Add(MakeItem("ключ", kKeyEndings));
    items.Add(MakeItem("ключ", kKeyEndings));
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 0);

    items.Add(MakeItem("ключ", kKeyEndings)); // kept right: the earlier one stays
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 0);

    // The first holder of "ключом" is overwritten, so the answer moves on to the duplicate at 1.
    items.Replace(0, MakeItem("лампа", kNoEndings));
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 1);
    EXPECT_EQ(items.FindMainWord(W("лампа"), 4), 0);

    // The list was "лампа", "ключ", "ключ". Removing position 1 slides the last object into its
    // place, so the answer is 1 again but names a different object.
    items.Remove(1);
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 1);

    // Now a form appears in front of an object that already has it, so the answer must go down
    // from 1 to 0.
    items.Replace(0, MakeItem("ключ", kKeyEndings));
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 0);

    items.Assign({MakeItem("лампа", kNoEndings), MakeItem("ключ", kKeyEndings)});
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 1);
    EXPECT_EQ(items.FindMainWord(W("лампа"), 0), 0);

    items.Clear();
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), -1);
    items.Add(MakeItem("ключ", kKeyEndings));
    EXPECT_EQ(items.FindMainWord(W("ключом"), 4), 0);
}

// The same form may be split differently between stem and ending; it is still the same form.
TEST(Model, FormsAreEqualHoweverStemAndEndingSplitThem) {
    TItemList items;
    // The first three objects all give "сундук" in case 0, as "сунд" + "ук", "сундук" + "" and ""
    // + "сундук". The fourth has the full word as its stem but gives "сундуки", so comparing stems
    // alone would find it wrongly.
    items.Add(MakeItem("сунд", {"ук", "", "", "", "", ""}));
    items.Add(MakeItem("сундук", kNoEndings));
    items.Add(MakeItem("", {"сундук", "", "", "", "", ""}));
    items.Add(MakeItem("сундук", {"и", "", "", "", "", ""}));
    EXPECT_EQ(items.FindMainWord(W("сундук"), 0), 0);
    // Each removal from the front uncovers the next object with the same form, so the answer stays
    // 0 although the split behind it differs each time.
    items.Remove(0);
    EXPECT_EQ(items.FindMainWord(W("сундук"), 0), 0);
    items.Remove(0);
    EXPECT_EQ(items.FindMainWord(W("сундук"), 0), 0);
    EXPECT_EQ(items.FindMainWord(W("сундуки"), 0), 1);
    items.Remove(0);
    EXPECT_EQ(items.FindMainWord(W("сундук"), 0), -1);
}

TEST(Model, ItemsAreCopiesOfTheirOwn) {
    TModel model;
    model.CurrentItem = MakeItem("ключ", kKeyEndings);
    model.ItemList.Add(model.CurrentItem);
    // Editing the current item after it was added must not reach the list, which keeps texts of
    // its own.
    model.CurrentItem[kMainStemSlot] = W("лампа");
    EXPECT_EQ(model.ItemList[0][kMainStemSlot], W("ключ"));
    EXPECT_EQ(model.ItemList.FindMainWord(W("ключа"), 1), 0);
}

TEST(Model, CopiedAndMovedListsFindTheirOwnObjects) {
    TItemList original;
    original.Add(MakeItem("ключ", kKeyEndings));
    // The index is built before the copy is made, so the copy must not go on sharing it: after the
    // original's edit, each list answers for its own objects.
    ASSERT_EQ(original.FindMainWord(W("ключ"), 0), 0);

    TItemList copy(original);
    original.Replace(0, MakeItem("лампа", kNoEndings));
    EXPECT_EQ(copy.FindMainWord(W("ключ"), 0), 0);
    EXPECT_EQ(original.FindMainWord(W("ключ"), 0), -1);

    TItemList assigned;
    assigned.Add(MakeItem("дверь", kNoEndings));
    // The target has an index of its own by now; assignment must replace that along with the
    // objects, or "дверь" would still be found.
    ASSERT_EQ(assigned.FindMainWord(W("дверь"), 0), 0);
    assigned = original;
    EXPECT_EQ(assigned.FindMainWord(W("дверь"), 0), -1);
    EXPECT_EQ(assigned.FindMainWord(W("лампа"), 0), 0);

    TItemList moved(std::move(copy));
    EXPECT_EQ(moved.FindMainWord(W("ключ"), 0), 0);
    TItemList moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.FindMainWord(W("ключ"), 0), 0);
    // A list filled by move is still editable, and the new object is indexed behind the one that
    // was moved in.
    moveAssigned.Add(MakeItem("лампа", kNoEndings));
    EXPECT_EQ(moveAssigned.FindMainWord(W("лампа"), 0), 1);
}

TEST(Model, EditsOutsideTheListAreRefused) {
    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    // With one object only position 0 is valid. The size and look-up checks that follow show that
    // a refused edit leaves both the objects and the index as they were.
    EXPECT_THROW(items.Replace(1, TItem{}), std::out_of_range);
    EXPECT_THROW(items.Remove(1), std::out_of_range);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(items.FindMainWord(W("ключ"), 0), 0);
}

} // namespace
} // namespace veltron
