// The near forms offered for an unknown verb or word: the distance, the reach, the ranking, and the
// suggester's lists against a plain scan of every form.
#include "core/suggestions.h"
#include "core_test_support.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <thread>

namespace veltron::test {
namespace {

// The suggestions written in UTF-8, for readable comparisons.
struct TOffered {
    std::string Text;
    std::vector<std::size_t> Holders;

    friend bool operator==(const TOffered&, const TOffered&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TOffered& offered) {
        out << offered.Text << " [";
        for (const std::size_t holder : offered.Holders) {
            out << ' ' << holder;
        }
        return out << " ]";
    }
};

std::vector<TOffered> Utf8(const std::vector<TSuggestion>& suggestions) {
    std::vector<TOffered> offered;
    for (const TSuggestion& suggestion : suggestions) {
        offered.push_back({Cp1251ToUtf8(suggestion.Text), suggestion.Holders});
    }
    return offered;
}

TEST(NearDistance, CountsEachEditOnceAndASwapAsOne) {
    struct TCase {
        std::string_view A;
        std::string_view B;
        std::size_t Limit;
        std::optional<std::size_t> Expected;
    };
    const TCase cases[] = {
        {"ключ", "ключ", 2, 0},
        {"ключ", "клюс", 2, 1},   // substitution
        {"ключ", "клч", 2, 1},    // deletion
        {"ключ", "клюючь", 2, 2}, // two insertions
        {"ключ", "кюлч", 2, 1},   // adjacent letters swapped
        {"возьми", "возми", 2, 1},
        {"ключ", "ч", 2, std::nullopt}, // three apart
        {"ключ", "ч", 3, 3},
        {"ёлка", "елка", 1, 0}, // ё and е one letter
        {"КЛЮЧ", "ключ", 1, 0}, // letter case ignored
        {"", "ая", 2, 2},
        // No letter is edited twice: «ca» to «abc» takes three edits, not a swap and an insertion.
        {"са", "абс", 2, std::nullopt},
        {"са", "абс", 3, 3},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(NearDistance(W(c.A), W(c.B), c.Limit), c.Expected) << Cp1251ToUtf8(W(c.A)) << " / " << c.B;
        EXPECT_EQ(NearDistance(W(c.B), W(c.A), c.Limit), c.Expected) << c.B << " / " << c.A;
    }
}

TEST(SuggestionReach, OneEditUpToFiveLettersTwoFromSixNoneBeyondForty) {
    EXPECT_EQ(SuggestionReach(""), std::nullopt);
    EXPECT_EQ(SuggestionReach("a"), 1U);
    EXPECT_EQ(SuggestionReach(std::string(5, 'a')), 1U);
    EXPECT_EQ(SuggestionReach(std::string(6, 'a')), 2U);
    EXPECT_EQ(SuggestionReach(std::string(40, 'a')), 2U);
    EXPECT_EQ(SuggestionReach(std::string(41, 'a')), std::nullopt);
}

// Objects 0 «ключ», 1 «ржавый ключ», 2 «золотой ключ», 3 «клюв», 4 «Клён» (as stored), 5 «клен», 6 «ручка
// двери» (a main stem with a space), 7 «золото», 8 «кот кит».
TItemList KeysDictionary() {
    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    items.Add(MakeItem("ржав", kOldEndings, "ключ", kKeyEndings));
    items.Add(MakeItem("золот", {"ой", "ого", "ому", "ой", "ым", "ом"}, "ключ", kKeyEndings));
    items.Add(MakeItem("клюв", kKeyEndings));
    items.Add(MakeItem("Клён", kKeyEndings));
    items.Add(MakeItem("клен", kKeyEndings));
    items.Add(MakeItem("ручка двери", kNoEndings));
    items.Add(MakeItem("золот", {"о", "а", "у", "о", "ом", "е"}));
    items.Add(MakeItem("кот", kNoEndings, "кит", kNoEndings));
    return items;
}

constexpr std::size_t kAccusative = 3;

TEST(FormSuggester, RanksByDistanceThenByFirstAppearanceAndGathersHolders) {
    const TItemList items = KeysDictionary();
    const TFormSuggester suggester;
    struct TCase {
        std::string_view Typed;
        std::vector<TOffered> Expected;
    };
    const TCase cases[] = {
        // «ключ» (objects 0, 1, 2), then «клюв», each one edit away, in object order.
        {"клюс", {{"ключ", {0, 1, 2}}, {"клюв", {3}}}},
        // «клен» is «клён», written as first stored, lower-cased.
        {"клён", {{"клён", {4, 5}}}},
        {"кле", {{"клён", {4, 5}}}},
        // Nearer first; equally near in object order, and a qualifying form before its main form.
        {"золотоой", {{"золотой", {2}}, {"золото", {7}}}},
        {"золотоо", {{"золотой", {2}}, {"золото", {7}}}},
        {"кат", {{"кот", {8}}, {"кит", {8}}}},
        {"ржавыи", {{"ржавый", {1}}}},
        // A form with a space is never offered; an empty prefix form neither.
        {"ручка", {}},
        {"я", {}},
        {"", {}},
        {std::string_view("ключключключключключключключключключключк"), {}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Utf8(suggester.Suggest(items, W(c.Typed), kAccusative)), c.Expected) << c.Typed;
    }
}

TEST(FormSuggester, LooksInTheGivenCaseOnly) {
    const TItemList items = KeysDictionary();
    const TFormSuggester suggester;
    EXPECT_EQ(Utf8(suggester.Suggest(items, W("ключм"), 4)), (std::vector<TOffered>{{"ключом", {0, 1, 2}}}));
    EXPECT_EQ(Utf8(suggester.Suggest(items, W("ключм"), kAccusative)), (std::vector<TOffered>{{"ключ", {0, 1, 2}}}));
    EXPECT_TRUE(suggester.Suggest(items, W("ключм"), kCaseCount).empty());
    EXPECT_TRUE(suggester.Suggest(TItemList(), W("ключм"), kAccusative).empty());
}

TEST(FormSuggester, OffersAtMostFiveForms) {
    TItemList items;
    for (const std::string_view stem : {"кот", "кит", "кат", "кет", "кут", "кот", "кыт", "кёт"}) {
        items.Add(MakeItem(stem, kNoEndings));
    }
    const TFormSuggester suggester;
    EXPECT_EQ(Utf8(suggester.Suggest(items, W("кт"), 0)),
              (std::vector<TOffered>{{"кот", {0, 5}}, {"кит", {1}}, {"кат", {2}}, {"кет", {3, 7}}, {"кут", {4}}}));
}

// Words are found by scans, which take no memory, until they have cost as much as the case's list;
// a list is built for the case asked only.
TEST(FormSuggester, ScansWithoutMemoryUntilTheScansHaveCostAList) {
    const TItemList items = KeysDictionary();
    const TFormSuggester suggester(2);
    static_cast<void>(suggester.Suggest(items, W("ключ"), kAccusative));
    static_cast<void>(suggester.Suggest(items, W("клюв"), kAccusative));
    static_cast<void>(suggester.Suggest(items, W("клюв"), kAccusative)); // remembered: no scan
    EXPECT_EQ(suggester.MemoryBytes(), 0U);
    static_cast<void>(suggester.Suggest(items, W("клен"), kAccusative));
    const std::size_t oneCase = suggester.MemoryBytes();
    EXPECT_GT(oneCase, 0U);
    static_cast<void>(suggester.Suggest(items, W("клюс"), kAccusative));
    EXPECT_EQ(suggester.MemoryBytes(), oneCase);
    static_cast<void>(suggester.Suggest(items, W("клюв"), 0));
    EXPECT_EQ(suggester.MemoryBytes(), oneCase);

    const TFormSuggester listAtOnce(0);
    static_cast<void>(listAtOnce.Suggest(items, W("ключ"), kAccusative));
    EXPECT_EQ(listAtOnce.MemoryBytes(), oneCase);
}

// Prepare builds ahead what a first Suggest in those cases would build, and the answers stay.
TEST(FormSuggester, PreparesTheCasesAskedAhead) {
    const TItemList items = KeysDictionary();
    const TFormSuggester prepared;
    const std::array<std::size_t, 2> cases = {kAccusative, 7}; // 7 is no case
    prepared.Prepare(items, cases);
    const std::size_t built = prepared.MemoryBytes();
    EXPECT_GT(built, 0U);
    const TFormSuggester fresh(0);
    EXPECT_EQ(Utf8(prepared.Suggest(items, W("клюв"), kAccusative)),
              Utf8(fresh.Suggest(items, W("клюв"), kAccusative)));
    EXPECT_EQ(prepared.MemoryBytes(), built);
    EXPECT_EQ(fresh.MemoryBytes(), built);
}

// What the suggester must give, found by comparing the word with every form in order.
std::vector<TSuggestion> PlainScan(const TItemList& items, std::string_view typed, std::size_t caseIndex) {
    const std::optional<std::size_t> reach = SuggestionReach(typed);
    struct TFound {
        std::size_t Distance;
        std::string Text;
        std::size_t Object;
    };
    std::vector<TFound> found;
    for (std::size_t object = 0; reach && object < items.size(); ++object) {
        for (const std::size_t stem : {kPrefixStemSlot, kMainStemSlot}) {
            std::string form(items.Slot(object, stem));
            form.append(items.Slot(object, stem + 1 + caseIndex));
            if (form.empty() || form.find(' ') != std::string::npos) {
                continue;
            }
            if (const auto distance = NearDistance(typed, form, *reach)) {
                found.push_back({*distance, LowerCase(form), object});
            }
        }
    }
    std::ranges::stable_sort(found, {}, &TFound::Distance);
    std::vector<TSuggestion> suggestions;
    for (const TFound& one : found) {
        const auto same = std::ranges::find_if(
            suggestions, [&](const TSuggestion& s) { return NearDistance(s.Text, one.Text, 0).has_value(); });
        if (same == suggestions.end() && suggestions.size() < kMaxSuggestions) {
            suggestions.push_back({one.Text, {one.Object}});
        } else if (same != suggestions.end() && same->Holders.back() != one.Object) {
            same->Holders.push_back(one.Object);
        }
    }
    return suggestions;
}

// Random objects over a few letters, so that many forms lie near each other and many repeat.
TItem RandomItem(std::mt19937& random) {
    const std::string letters = W("аекнорсё");
    const auto text = [&](std::size_t shortest, std::size_t longest) {
        std::string result(std::uniform_int_distribution<std::size_t>(shortest, longest)(random), ' ');
        for (char& c : result) {
            c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
        }
        return result;
    };
    TItem item{};
    const bool qualified = random() % 2 == 0;
    for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
        const bool stem = slot == kPrefixStemSlot || slot == kMainStemSlot;
        item.at(slot) = slot < kMainStemSlot && !qualified ? "" : stem ? text(1, 6) : text(0, 2);
    }
    if (random() % 5 == 0) {
        item[kMainStemSlot].front() = W("К").front(); // stored with a capital
    }
    return item;
}

// A suggester that reads its lists, one that scans the records, and one that turns from scans to
// lists part of the way.
struct TSuggesterWay {
    const char* Name;
    std::size_t ScansBeforeList;
};
constexpr std::array<TSuggesterWay, 3> kSuggesterWays = {
    {{"list", 0}, {"scans", std::numeric_limits<std::size_t>::max() / 4}, {"scans, then list", 3}}};

// Random dictionaries, some with their records out of list order (an object replaced), against the
// plain scan, in the whole dictionary and within scopes of a third of the objects and of a few.
TEST(FormSuggester, GivesWhatAPlainScanOfEveryFormGives) {
    for (const TSuggesterWay& way : kSuggesterWays) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            TItemList items;
            const std::size_t count = 1 + random() % 300;
            for (std::size_t i = 0; i < count; ++i) {
                items.Add(RandomItem(random));
            }
            if (seed % 2 == 0) {
                items.Replace(random() % count, RandomItem(random));
            }
            const TFormSuggester suggester(way.ScansBeforeList);
            const auto where = [&](const std::string& typed, std::size_t caseIndex) {
                return std::string(way.Name) + ", seed " + std::to_string(seed) + ", word " + Cp1251ToUtf8(typed) +
                       ", case " + std::to_string(caseIndex);
            };
            for (int word = 0; word < 60; ++word) {
                const TItem probe = RandomItem(random);
                const std::string typed = LowerCase(probe[kMainStemSlot] + probe[kMainStemSlot + 1]);
                const std::size_t caseIndex = random() % kCaseCount;
                ASSERT_EQ(suggester.Suggest(items, typed, caseIndex), PlainScan(items, typed, caseIndex))
                    << where(typed, caseIndex);
                // Within a scope, as if the dictionary held its objects alone (numbered as before);
                // numbers beyond the list count for nothing.
                std::vector<std::size_t> listed;
                TItemList scoped;
                const unsigned oneIn = word % 2 == 0 ? 3 : 40;
                for (std::size_t object = 0; object < items.size(); ++object) {
                    if (random() % oneIn == 0) {
                        listed.push_back(object);
                        scoped.Add(items[object]);
                    }
                }
                std::vector<TSuggestion> expected = PlainScan(scoped, typed, caseIndex);
                for (TSuggestion& suggestion : expected) {
                    for (std::size_t& holder : suggestion.Holders) {
                        holder = listed[holder];
                    }
                }
                listed.push_back(items.size() + 5);
                ASSERT_EQ(suggester.Suggest(items, typed, caseIndex, TScope(listed)), expected)
                    << where(typed, caseIndex) << ", scoped";
                // Asked again, the word's forms are those remembered, the same.
                ASSERT_EQ(suggester.Suggest(items, typed, caseIndex), PlainScan(items, typed, caseIndex))
                    << where(typed, caseIndex) << ", again";
            }
        }
    }
}

// A big dictionary is scanned, and its lists built, in parts on several threads; the forms keep
// their order.
TEST(FormSuggester, ABigDictionaryGivesWhatAPlainScanGives) {
    std::mt19937 random(11);
    TItemList items;
    for (int i = 0; i < 140'000; ++i) {
        items.Add(RandomItem(random));
    }
    std::vector<std::string> words;
    for (int word = 0; word < 6; ++word) {
        const TItem probe = RandomItem(random);
        words.push_back(LowerCase(probe[kMainStemSlot] + probe[kMainStemSlot + 1] + probe[kMainStemSlot]));
    }
    for (const TSuggesterWay& way : kSuggesterWays) {
        const TFormSuggester suggester(way.ScansBeforeList);
        for (const std::string& typed : words) {
            ASSERT_EQ(suggester.Suggest(items, typed, 3), PlainScan(items, typed, 3))
                << way.Name << ": " << Cp1251ToUtf8(typed);
        }
    }
}

TEST(FormSuggester, ManyThreadsMayAskAtOnceForTheFirstTime) {
    std::mt19937 random(3);
    TItemList items;
    for (int i = 0; i < 2000; ++i) {
        items.Add(RandomItem(random));
    }
    const std::string typed = W("носка");
    const std::vector<TSuggestion> expected = PlainScan(items, typed, 1);
    for (const TSuggesterWay& way : kSuggesterWays) {
        const TFormSuggester suggester(way.ScansBeforeList);
        std::vector<std::vector<TSuggestion>> got(8);
        std::vector<std::thread> threads;
        for (auto& one : got) {
            threads.emplace_back([&] { one = suggester.Suggest(items, typed, 1); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const auto& one : got) {
            EXPECT_EQ(one, expected) << way.Name;
        }
    }
}

TNamedCommand NamedCommand(std::string name, const std::vector<std::string_view>& verbs) {
    TNamedCommand named;
    named.Name = std::move(name);
    for (const std::string_view verb : verbs) {
        named.Command.Verbs.push_back(W(verb));
    }
    return named;
}

TEST(SuggestVerbForms, RanksInCommandOrderThenVerbOrderAndNamesTheCommands) {
    const std::vector<TNamedCommand> commands = {
        NamedCommand("взять", {"взять", "возьми", "бери"}),
        NamedCommand("открыть", {"открыть", "отопри", "Возьми", "взять ключ"}),
        NamedCommand("пустой", {}),
        NamedCommand("вязать", {"вязать", ""}),
    };
    struct TCase {
        std::string_view Typed;
        std::vector<TOffered> Expected;
    };
    const TCase cases[] = {
        {"возми", {{"возьми", {0, 1}}}},
        {"взятт", {{"взять", {0}}}},
        {"вязть", {{"взять", {0}}, {"вязать", {3}}}},
        {"вяззать", {{"вязать", {3}}}},
        {"бер", {{"бери", {0}}}},
        {"отопри", {{"отопри", {1}}}},
        {"ключ", {}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Utf8(SuggestVerbForms(W(c.Typed), commands)), c.Expected) << c.Typed;
    }
}

// The set analysis's failure says what to look for: the verb, or the word and its element's case.
TEST(SuggestFor, OffersForAnUnknownVerbOrAWordNoObjectHasAndNothingElse) {
    const TItemList items = KeysDictionary();
    std::vector<TNamedCommand> commands = {NamedCommand("взять", {"взять", "возьми"}),
                                           NamedCommand("открыть", {"открыть"})};
    commands[0].Command.Templates.push_back(MakeTemplate({Object("ВП")}));
    commands[1].Command.Templates.push_back(MakeTemplate({Object("ВП"), Object("ТП")}));
    const TFormSuggester suggester;
    struct TCase {
        std::string_view Phrase;
        std::vector<TOffered> Expected;
    };
    const TCase cases[] = {
        {"возми клюв", {{"возьми", {0}}}},
        {"взять клюс", {{"ключ", {0, 1, 2}}, {"клюв", {3}}}},
        {"открыть клюв ключм", {{"ключом", {0, 1, 2}}}}, // the second element's case
        {"взять клюв", {}},                              // recognised
        {"взять", {}},                                   // the phrase ended
        {"взять ключом", {}},                            // a word of another case
        {"взять клюв клюв", {}},                         // words left over
        {"съесть", {}},                                  // nothing near
    };
    for (const TCase& c : cases) {
        const TSetAnalysisResult result = AnalyseCommandSet(W(c.Phrase), commands, items);
        std::vector<TSuggestion> suggestions = {{"stale", {}}};
        SuggestFor(result, commands, items, suggester, suggestions);
        EXPECT_EQ(Utf8(suggestions), c.Expected) << c.Phrase;
    }
    // Within a scope only its objects are offered.
    const std::vector<std::size_t> scope = {1, 3};
    const TSetAnalysisResult scoped = AnalyseCommandSet(W("взять клюс"), commands, items);
    std::vector<TSuggestion> suggestions;
    SuggestFor(scoped, commands, items, suggester, suggestions, TScope(scope));
    EXPECT_EQ(Utf8(suggestions), (std::vector<TOffered>{{"ключ", {1}}, {"клюв", {3}}}));
}

} // namespace
} // namespace veltron::test
