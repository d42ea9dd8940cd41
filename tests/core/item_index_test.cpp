// The dictionary's look-up indexes against a plain scan in list order, on random dictionaries with
// random edits in between. Stems and endings come from a tiny alphabet, so that many objects share
// forms, split between stem and ending in different ways. Every way to a result is covered: scans
// before a table is built, tables built together in one pass (on several threads too), tables
// that gave up because forms collide, and tables prepared for concurrent look-ups.
#include "core/codepage.h"
#include "core/internal/form_index.h"
#include "core/internal/item_list_internals.h"
#include "core/model.h"
#include "core/text_hash.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace veltron {
namespace {

std::ptrdiff_t ScanFor(const std::vector<TItem>& items, std::size_t stemSlot, const std::string& word,
                       std::size_t caseIndex) {
    if (caseIndex >= kCaseCount) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (SameLetters(items[i][stemSlot] + items[i][stemSlot + 1 + caseIndex], word)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

class TRandomDictionary {
public:
    // Qualifying words and their endings up to prefixLength bytes long: long ones put the main
    // forms' texts beyond the first 64 bytes of a record.
    explicit TRandomDictionary(unsigned seed, std::size_t prefixLength = 2)
        : random_(seed), prefixLength_(prefixLength) {}

    std::string Text(std::size_t maxLength) {
        // A Latin letter, Cyrillic а, and е, ё, Е, Ё: ё is looked up as е and Ё as Е, so that a
        // form's letters are one of four.
        static const std::string kAlphabet = "a\xE0\xE5\xB8\xC5\xA8";
        std::string text(Pick(maxLength + 1), ' ');
        for (char& c : text) {
            c = kAlphabet[Pick(kAlphabet.size())];
        }
        return text;
    }

    TItem Item() {
        TItem item{};
        const bool hasPrefix = Pick(3) != 0;
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            if (slot < kMainStemSlot && !hasPrefix) {
                continue;
            }
            item[slot] = Text(slot < kMainStemSlot ? prefixLength_ : 2);
        }
        return item;
    }

    std::vector<TItem> Items(std::size_t count) {
        std::vector<TItem> items;
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back(Item());
        }
        return items;
    }

    std::size_t Pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

private:
    std::mt19937 random_;
    std::size_t prefixLength_;
};

// Builds and scans big lists on several threads from the first object on, while it lives.
class TParallelBuilds {
public:
    explicit TParallelBuilds(bool parallel) : parallel_(parallel) {
        if (parallel_) {
            SetBuildPolicy({1, 4});
        }
    }
    TParallelBuilds(const TParallelBuilds&) = delete;
    TParallelBuilds& operator=(const TParallelBuilds&) = delete;
    TParallelBuilds(TParallelBuilds&&) = delete;
    TParallelBuilds& operator=(TParallelBuilds&&) = delete;
    ~TParallelBuilds() {
        if (parallel_) {
            SetBuildPolicy({});
        }
    }

private:
    bool parallel_;
};

// Fetching ahead in lists of any size while it lives, so that tests of small lists go through it.
class TFetchingEverything {
public:
    TFetchingEverything() { SetFetchPolicy({0, 0}); }
    TFetchingEverything(const TFetchingEverything&) = delete;
    TFetchingEverything& operator=(const TFetchingEverything&) = delete;
    TFetchingEverything(TFetchingEverything&&) = delete;
    TFetchingEverything& operator=(TFetchingEverything&&) = delete;
    ~TFetchingEverything() { SetFetchPolicy({}); }
};

// The states that the list's tables were seen in, to make sure that a test went every way.
struct TSeenStates {
    bool Scanning = false;
    bool Indexed = false;
    bool GaveUp = false;

    void Look(const TItemList& list) {
        const TFormIndex* index = TItemListInternals::Index(list);
        for (std::size_t kind = 0; index != nullptr && kind < kStemSlots.size(); ++kind) {
            for (std::size_t k = 0; k < kCaseCount; ++k) {
                const TTableState state = index->State(kind, k);
                Scanning = Scanning || state == TTableState::Scanning;
                Indexed = Indexed || state == TTableState::Indexed;
                GaveUp = GaveUp || state == TTableState::GaveUp;
            }
        }
    }
};

const std::vector<std::size_t> kEveryCase = {0, 1, 2, 3, 4, 5};

struct TIndexCheck {
    unsigned Seed;
    int Rounds;
    std::size_t StartSize;
    bool Parallel = false; // tables built and lists scanned on several threads
    bool Prepared = false; // every table prepared after each Assign
    std::size_t PrefixLength = 2;
};

void PrintTo(const TIndexCheck& check, std::ostream* out) {
    *out << "seed " << check.Seed << ", " << check.Rounds << " rounds from " << check.StartSize << " objects"
         << (check.Parallel ? ", parallel" : "") << (check.Prepared ? ", prepared" : "")
         << (check.PrefixLength > 2 ? ", long qualifying words" : "");
}

class ItemIndex : public testing::TestWithParam<TIndexCheck> {};

void ExpectSameAsScan(const TItemList& list, const std::vector<TItem>& mirror, TRandomDictionary& random,
                      const std::vector<std::string>& alsoProbe = {}) {
    ASSERT_EQ(list.ToVector(), mirror);
    for (std::size_t probe = 0; probe < 40 + alsoProbe.size(); ++probe) {
        const std::string word = probe < 40 ? random.Text(4) : alsoProbe[probe - 40];
        const std::size_t caseIndex = random.Pick(kCaseCount + 1); // now and then outside the six
        EXPECT_EQ(list.FindPrefix(word, caseIndex), ScanFor(mirror, kPrefixStemSlot, word, caseIndex))
            << "prefix \"" << word << "\" case " << caseIndex;
        EXPECT_EQ(list.FindMainWord(word, caseIndex), ScanFor(mirror, kMainStemSlot, word, caseIndex))
            << "main \"" << word << "\" case " << caseIndex;
    }
    // Many words at once, as single look-ups find them: some forms of objects, some of no object.
    std::vector<std::string> words;
    for (std::size_t n = 0; n < 20 && !mirror.empty(); ++n) {
        const TItem& item = mirror[random.Pick(mirror.size())];
        const std::size_t stem = random.Pick(2) == 0 ? kPrefixStemSlot : kMainStemSlot;
        words.push_back(n % 3 == 0 ? random.Text(4) : item[stem] + item[stem + 1 + random.Pick(kCaseCount)]);
    }
    const std::vector<std::string_view> views(words.begin(), words.end());
    std::vector<std::ptrdiff_t> found(words.size());
    const std::size_t caseIndex = random.Pick(kCaseCount + 1);
    // Both kinds of form at once, after their slots were fetched, as the two look-ups find them.
    const std::vector<TLookupWord> hashed(views.begin(), views.end());
    {
        const TFetchingEverything fetching;
        list.FetchForms(hashed, (1U << kCaseCount) - 1);
    }
    for (std::size_t n = 0; n < words.size(); ++n) {
        const TFormsFound both = list.FindBothForms(hashed[n], caseIndex);
        EXPECT_EQ(both.Prefix, ScanFor(mirror, kPrefixStemSlot, words[n], caseIndex))
            << "both, prefix: \"" << words[n] << "\" case " << caseIndex;
        EXPECT_EQ(both.Main, ScanFor(mirror, kMainStemSlot, words[n], caseIndex))
            << "both, main: \"" << words[n] << "\" case " << caseIndex;
    }
    for (const std::size_t stem : {kPrefixStemSlot, kMainStemSlot}) {
        list.FindForms(views, caseIndex, stem == kPrefixStemSlot, found);
        for (std::size_t n = 0; n < words.size(); ++n) {
            EXPECT_EQ(found[n], ScanFor(mirror, stem, words[n], caseIndex))
                << "many: \"" << words[n] << "\" slot " << stem << " case " << caseIndex;
        }
    }
}

TEST_P(ItemIndex, FindsWhatAScanInListOrderFinds) {
    const TIndexCheck check = GetParam();
    const TParallelBuilds parallel(check.Parallel);
    TRandomDictionary random(check.Seed, check.PrefixLength);
    std::vector<TItem> mirror = random.Items(check.StartSize);
    TItemList list;
    list.Assign(mirror);
    TSeenStates seen;

    for (int round = 0; round < check.Rounds && !HasFailure(); ++round) {
        if (check.Prepared && random.Pick(4) == 0) {
            list.PrepareLookups(kEveryCase);
        }
        seen.Look(list);
        ExpectSameAsScan(list, mirror, random);
        seen.Look(list);
        switch (random.Pick(10)) {
        case 0:
        case 1:
        case 2: { // a run of additions, enough to make the tables grow
            const std::size_t count = 1 + random.Pick(60);
            for (std::size_t i = 0; i < count; ++i) {
                mirror.push_back(random.Item());
                list.Add(mirror.back());
            }
            break;
        }
        case 3:
        case 4:
            if (!mirror.empty()) {
                const std::size_t at = random.Pick(mirror.size());
                mirror[at] = random.Item();
                list.Replace(at, mirror[at]);
            }
            break;
        case 5:
        case 6:
            if (!mirror.empty()) {
                const std::size_t at = random.Pick(mirror.size());
                mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(at));
                list.Remove(at);
            }
            break;
        case 7: {
            mirror = random.Items(random.Pick(200));
            list.Assign(mirror);
            break;
        }
        case 8:
            mirror.clear();
            list.Clear();
            break;
        default: { // a copy takes over, with indexes of its own
            TItemList copy(list);
            list = std::move(copy);
            break;
        }
        }
    }
    ExpectSameAsScan(list, mirror, random);
    EXPECT_TRUE(seen.Scanning && seen.Indexed) << "a way to the result was not taken";
}

INSTANTIATE_TEST_SUITE_P(
    RandomDictionaries, ItemIndex,
    testing::Values(TIndexCheck{1, 300, 0}, TIndexCheck{2, 300, 50}, TIndexCheck{3, 200, 500},
                    TIndexCheck{4, 200, 3000}, TIndexCheck{5, 400, 10}, TIndexCheck{6, 200, 500, true},
                    TIndexCheck{7, 200, 3000, true, true}, TIndexCheck{8, 300, 50, false, true},
                    TIndexCheck{9, 200, 500, false, false, 12}, TIndexCheck{10, 200, 3000, true, true, 12}),
    [](const testing::TestParamInfo<TIndexCheck>& info) { return "Seed" + std::to_string(info.param.Seed); });

// Sets a fixed hash key while it lives, so that forms can be made to collide on purpose.
class TFixedHashKey {
public:
    explicit TFixedHashKey(const THashKey& key) : previous_(FormHashKey()) { SetFormHashKey(key); }
    TFixedHashKey(const TFixedHashKey&) = delete;
    TFixedHashKey& operator=(const TFixedHashKey&) = delete;
    TFixedHashKey(TFixedHashKey&&) = delete;
    TFixedHashKey& operator=(TFixedHashKey&&) = delete;
    ~TFixedHashKey() { SetFormHashKey(previous_); }

private:
    THashKey previous_;
};

// Words whose hashes under the key agree in their low 12 bits: in a table of up to 4096 slots
// they all start at one slot, more of them than a table lets lie beyond their own slot.
std::vector<std::string> CollidingWords(const THashKey& key, std::size_t count) {
    constexpr std::uint64_t kLowBits = 0xFFF;
    std::mt19937 random(5);
    std::vector<std::string> words;
    std::uint64_t wanted = 0;
    bool first = true;
    while (words.size() < count) {
        std::string word(8, ' ');
        for (char& c : word) {
            c = static_cast<char>('a' + random() % 26);
        }
        const std::uint64_t low = HashOfText(word, key) & kLowBits;
        if (first || low == wanted) {
            wanted = low;
            first = false;
            words.push_back(word);
        }
    }
    return words;
}

// The keyed hash that other layers' tables use is the forms' hash under the key in use.
TEST(KeyedTextHash, HashesUnderTheKeyInUse) {
    const THashKey first{1, 3};
    const THashKey second{2, 5};
    const std::string text = Cp1251("зелёный шар");
    std::size_t underFirst = 0;
    {
        const TFixedHashKey fixed(first);
        underFirst = TKeyedTextHash{}(text);
        EXPECT_EQ(underFirst, HashOfText(text, first));
        EXPECT_EQ(TKeyedTextHash{}(Cp1251("зеленый шар")), underFirst);
    }
    const TFixedHashKey fixed(second);
    EXPECT_EQ(TKeyedTextHash{}(text), HashOfText(text, second));
    EXPECT_NE(TKeyedTextHash{}(text), underFirst);
}

// A word hashed under one key is still found in tables built under another: they hash it again.
TEST(ItemIndexHash, AWordHashedUnderAnotherKeyIsFoundAsTheTablesHashIt) {
    TRandomDictionary random(7);
    const std::vector<TItem> mirror = random.Items(300);
    const std::string word = mirror[200][kMainStemSlot] + mirror[200][kMainStemSlot + 1 + 3];
    std::optional<TLookupWord> hashed;
    {
        const TFixedHashKey fixed(THashKey{11, 13});
        hashed.emplace(word);
    }
    const TFixedHashKey fixed(THashKey{17, 19});
    TItemList list;
    list.Assign(mirror);
    list.PrepareLookups(kEveryCase);
    list.FetchForms(std::span<const TLookupWord>(&*hashed, 1), 1U << 3);
    EXPECT_EQ(list.FindBothForms(*hashed, 3).Main, ScanFor(mirror, kMainStemSlot, word, 3));
    EXPECT_EQ(list.FindBothForms(TLookupWord(word), 3).Main, ScanFor(mirror, kMainStemSlot, word, 3));
}

TItem MainWordOnly(const std::string& stem) {
    TItem item{};
    item[kMainStemSlot] = stem;
    return item;
}

// Forms made to collide under the key in use: the main-form tables give up and scan, and still
// find what a scan finds, through additions and other edits; the same forms under another key
// are indexed as usual. Built on one thread and on several (where the threads insert into one
// table at once).
class ItemIndexCollisions : public testing::TestWithParam<bool> {};

TEST_P(ItemIndexCollisions, TablesThatGiveUpFindWhatAScanFinds) {
    const TParallelBuilds parallel(GetParam());
    const THashKey key{0x5EED, 0x9E3779B97F4A7C15ull};
    const std::vector<std::string> colliding = CollidingWords(key, 3 * kMaxProbes);
    TRandomDictionary random(31);
    std::vector<TItem> mirror;
    for (const std::string& word : colliding) {
        mirror.push_back(MainWordOnly(word));
        mirror.push_back(random.Item());
    }
    {
        const TFixedHashKey fixed(key);
        TItemList list;
        list.Assign(mirror);
        TSeenStates seen;
        for (int round = 0; round < 30 && !HasFailure(); ++round) {
            ExpectSameAsScan(list, mirror, random, colliding);
            seen.Look(list);
            if (round % 3 == 0) {
                mirror.push_back(random.Pick(2) == 0 ? random.Item() : MainWordOnly(colliding[random.Pick(20)]));
                list.Add(mirror.back());
            } else if (round % 3 == 1) {
                const std::size_t at = random.Pick(mirror.size());
                mirror[at] = random.Item();
                list.Replace(at, mirror[at]);
            }
        }
        EXPECT_TRUE(seen.GaveUp && seen.Indexed);
    }
    TItemList list;
    list.Assign(mirror);
    list.PrepareLookups(kEveryCase);
    TSeenStates seen;
    seen.Look(list);
    EXPECT_FALSE(seen.GaveUp);
    ExpectSameAsScan(list, mirror, random, colliding);
}

INSTANTIATE_TEST_SUITE_P(OneThreadAndParallel, ItemIndexCollisions, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Parallel" : "OneThread";
                         });

// A table is sized from a sample of the objects. When the sample misses nearly every form (here
// only objects between the sampled ones have a qualifying word), a build on several threads runs
// out of room: the table is built again on one thread, growing as it goes, and is indexed, not
// given up.
TEST(ItemIndexEstimate, TableSizedTooSmallByItsSampleIsBuiltAgain) {
    const TParallelBuilds parallel(true);
    constexpr std::size_t kObjects = 8192; // a sample of 1024 takes every 8th object
    std::vector<TItem> mirror;
    for (std::size_t i = 0; i < kObjects; ++i) {
        mirror.push_back(MainWordOnly("m" + std::to_string(i)));
        if (i % 8 != 0) {
            mirror.back()[kPrefixStemSlot] = "p" + std::to_string(i);
        }
    }
    TItemList list;
    list.Assign(mirror);
    list.PrepareLookups(std::vector<std::size_t>{0});
    const TFormIndex* index = TItemListInternals::Index(list);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->State(0, 0), TTableState::Indexed);
    for (std::size_t i = 0; i < kObjects && !HasFailure(); ++i) {
        const auto expected = i % 8 == 0 ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(i);
        EXPECT_EQ(list.FindPrefix("p" + std::to_string(i), 0), expected) << i;
    }
    EXPECT_EQ(list.FindPrefix("", 0), 0);
}

// The hash packs the bytes 8 at a time whatever the split, so a form found through a table is
// found whether its bytes lie in the stem or the ending; long forms cross several words.
TEST(ItemIndexHash, FormsSplitAnywhereAreFoundThroughTheTable) {
    const std::string text = "abcdefghijklmnopqrstuvw";
    std::vector<TItem> items;
    for (std::size_t split = 0; split <= text.size(); ++split) {
        TItem item{};
        item[kMainStemSlot] = text.substr(0, split);
        item[kMainStemSlot + 1] = text.substr(split);
        item[kMainStemSlot + 2] = text.substr(split) + std::to_string(split); // distinct forms in case 1
        items.push_back(item);
    }
    TItemList list;
    list.Assign(items);
    list.PrepareLookups(kEveryCase);
    EXPECT_EQ(list.FindMainWord(text, 0), 0);
    for (std::size_t split = 0; split <= text.size(); ++split) {
        EXPECT_EQ(list.FindMainWord(text + std::to_string(split), 1), static_cast<std::ptrdiff_t>(split));
    }
}

// Runs of replacements make the list rewrite its records in list order now and then; look-ups
// between and after them must still find what a scan finds.
TEST(ItemIndexCompaction, LookUpsAgreeWithAScanThroughManyReplacements) {
    TRandomDictionary random(11);
    std::vector<TItem> mirror = random.Items(400);
    TItemList list;
    list.Assign(mirror);
    int rewrites = 0;
    for (int run = 0; run < 40 && !HasFailure(); ++run) {
        for (int i = 0; i < 100; ++i) {
            const std::size_t at = random.Pick(mirror.size());
            mirror[at] = random.Item();
            const bool wasInOrder = list.ContiguousRecords().has_value();
            list.Replace(at, mirror[at]);
            rewrites += !wasInOrder && list.ContiguousRecords() ? 1 : 0;
            if (i % 25 == 0) {
                const std::string word = random.Text(4);
                const std::size_t caseIndex = random.Pick(kCaseCount);
                ASSERT_EQ(list.FindMainWord(word, caseIndex), ScanFor(mirror, kMainStemSlot, word, caseIndex));
            }
        }
        ExpectSameAsScan(list, mirror, random);
    }
    EXPECT_GT(rewrites, 3);
}

// Every object with a form, walked from the first one found: as a scan lists them, after a build
// (on several threads too, by a low threshold) and after objects appended to built tables.
std::vector<std::size_t> ScanAll(const std::vector<TItem>& items, std::size_t stemSlot, const std::string& word,
                                 std::size_t caseIndex) {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (SameLetters(items[i][stemSlot] + items[i][stemSlot + 1 + caseIndex], word)) {
            all.push_back(i);
        }
    }
    return all;
}

std::vector<std::size_t> WalkAll(const TItemList& list, std::size_t stemSlot, const std::string& word,
                                 std::size_t caseIndex) {
    std::vector<std::size_t> all;
    for (std::ptrdiff_t at = stemSlot == kPrefixStemSlot ? list.FindPrefix(word, caseIndex)
                                                         : list.FindMainWord(word, caseIndex);
         at != -1; at = list.NextWithForm(stemSlot, word, caseIndex, static_cast<std::size_t>(at))) {
        all.push_back(static_cast<std::size_t>(at));
    }
    return all;
}

void ExpectWalksAsScans(const TItemList& list, const std::vector<TItem>& mirror, TRandomDictionary& random,
                        const std::string& context) {
    for (int n = 0; n < 40; ++n) {
        const TItem& source = mirror[random.Pick(mirror.size())];
        const std::size_t caseIndex = random.Pick(kCaseCount);
        for (const std::size_t stemSlot : {kPrefixStemSlot, kMainStemSlot}) {
            const std::string word = n % 4 == 0 ? random.Text(4) : source[stemSlot] + source[stemSlot + 1 + caseIndex];
            ASSERT_EQ(WalkAll(list, stemSlot, word, caseIndex), ScanAll(mirror, stemSlot, word, caseIndex))
                << context << ", case " << caseIndex << ", stem slot " << stemSlot;
        }
    }
}

TEST(ItemIndexHolders, EveryObjectWithAFormIsWalkedInListOrder) {
    for (const std::size_t parallelFrom : {std::size_t{1} << 16, std::size_t{64}}) {
        SetBuildPolicy({parallelFrom, 4});
        for (unsigned seed = 1; seed <= 12 && !HasFailure(); ++seed) {
            TRandomDictionary random(seed);
            std::vector<TItem> mirror;
            for (int i = 0; i < 400; ++i) {
                mirror.push_back(random.Item());
            }
            TItemList list;
            list.Assign(mirror);
            const std::string context =
                "seed " + std::to_string(seed) + ", parallel from " + std::to_string(parallelFrom);
            ExpectWalksAsScans(list, mirror, random, context + ", scanning");
            TItemList oneCase; // two tables, built by every thread together
            oneCase.Assign(mirror);
            oneCase.PrepareLookups(std::vector<std::size_t>{2});
            ExpectWalksAsScans(oneCase, mirror, random, context + ", one case built");
            list.PrepareLookups(std::vector<std::size_t>{0, 1, 2, 3, 4, 5});
            ExpectWalksAsScans(list, mirror, random, context + ", built");
            for (int i = 0; i < 200; ++i) {
                mirror.push_back(i % 2 == 0 ? mirror[random.Pick(mirror.size())] : random.Item());
                list.Add(mirror.back());
            }
            ExpectWalksAsScans(list, mirror, random, context + ", appended");
        }
    }
    SetBuildPolicy({});
}

// Building on many equal forms and then adding many distinct ones makes the tables shrink after
// the build and grow again; the earliest object must stay the one found through both.
TEST(ItemIndexGrowth, EarliestObjectSurvivesShrinkAndGrowth) {
    TItemList list;
    std::vector<TItem> mirror(1000, TItem{});
    mirror[0][kMainStemSlot].assign(1, 'x'); // not = "x", which makes g++ 12 -O3 warn falsely (-Wrestrict)
    list.Assign(mirror);
    ASSERT_EQ(list.FindMainWord("", 0), 1);
    ASSERT_EQ(list.FindPrefix("", 0), 0);
    for (int i = 0; i < 5000; ++i) {
        TItem item{};
        item[kMainStemSlot] = std::to_string(i % 2500);
        list.Add(item);
        mirror.push_back(item);
    }
    EXPECT_EQ(list.FindMainWord("", 0), 1);
    EXPECT_EQ(list.FindMainWord("x", 0), 0);
    EXPECT_EQ(list.FindPrefix("", 0), 0);
    for (int i = 0; i < 2500; i += 97) {
        EXPECT_EQ(list.FindMainWord(std::to_string(i), 0), ScanFor(mirror, kMainStemSlot, std::to_string(i), 0));
    }
}

// After PrepareLookups, look-ups and walks in the prepared cases from several threads at once find
// what a scan finds and build nothing more than the links, which the first walk of a table makes (the sanitizer build
// checks that they touch no shared state unsafely). Case 5 is left out: it is not prepared, and no thread looks in it.
TEST(ItemIndexPrepared, ConcurrentLookUpsAgreeWithAScan) {
    TRandomDictionary random(21);
    std::vector<TItem> mirror = random.Items(2000);
    TItemList list;
    list.Assign(mirror);
    const std::vector<std::size_t> prepared = {0, 1, 2, 3, 4, 9};
    list.PrepareLookups(prepared);
    ASSERT_GT(list.IndexMemoryBytes(), 0U);

    struct TProbe {
        std::string Word;
        std::size_t Case;
        std::ptrdiff_t Prefix;
        std::ptrdiff_t Main;
        std::vector<std::size_t> Walk; // every object with the main form
    };
    const TFetchingEverything fetching;
    std::vector<TProbe> probes;
    for (int i = 0; i < 400; ++i) {
        TProbe probe{random.Text(4), random.Pick(5), 0, 0, {}};
        probe.Prefix = ScanFor(mirror, kPrefixStemSlot, probe.Word, probe.Case);
        probe.Main = ScanFor(mirror, kMainStemSlot, probe.Word, probe.Case);
        probe.Walk = ScanAll(mirror, kMainStemSlot, probe.Word, probe.Case);
        probes.push_back(probe);
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&list, &probes, &mismatches, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = static_cast<std::size_t>(t); i < probes.size(); i += 3) {
                    const TProbe& probe = probes[i];
                    // Fetched ahead and looked up together, as the analysis does it, while other
                    // threads walk the links that the first walk makes.
                    const TLookupWord word(probe.Word);
                    list.FetchForms(std::span<const TLookupWord>(&word, 1), (1U << kCaseCount) - 1);
                    const TFormsFound both = list.FindBothForms(word, probe.Case);
                    if (both.Prefix != probe.Prefix || both.Main != probe.Main ||
                        list.FindPrefix(probe.Word, probe.Case) != probe.Prefix ||
                        list.FindMainWord(probe.Word, probe.Case) != probe.Main ||
                        (round < 2 && WalkAll(list, kMainStemSlot, probe.Word, probe.Case) != probe.Walk)) {
                        ++mismatches;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    const std::size_t linkedBytes = list.IndexMemoryBytes();
    for (const TProbe& probe : probes) {
        EXPECT_EQ(WalkAll(list, kMainStemSlot, probe.Word, probe.Case), probe.Walk);
    }
    EXPECT_EQ(list.IndexMemoryBytes(), linkedBytes) << "made once, the links are only read";
}

unsigned CasesByScan(const std::vector<TItem>& items, const std::string& word, unsigned cases) {
    unsigned found = 0;
    for (std::size_t c = 0; c < kCaseCount; ++c) {
        if ((cases & (1U << c)) != 0 &&
            (ScanFor(items, kPrefixStemSlot, word, c) != -1 || ScanFor(items, kMainStemSlot, word, c) != -1)) {
            found |= 1U << c;
        }
    }
    return found;
}

// The cases of a word, asked for several sets of cases in turn (a remembered answer must not serve
// a set it was not found for), before the tables are built and after enough words have built them,
// on one thread and several, and again after objects are appended (a word not found may be now).
TEST(ItemIndexCases, CasesOfAWordAgreeWithAScan) {
    for (const std::size_t parallelFrom : {std::size_t{1} << 16, std::size_t{64}}) {
        SetBuildPolicy({parallelFrom, 4});
        TRandomDictionary random(31);
        std::vector<TItem> mirror = random.Items(300);
        TItemList list;
        list.Assign(mirror);
        const auto expectCases = [&](const std::string& context) {
            for (int n = 0; n < 40; ++n) {
                const TItem& source = mirror[random.Pick(mirror.size())];
                const std::size_t slot = random.Pick(2) == 0 ? kPrefixStemSlot : kMainStemSlot;
                const std::string word = n % 3 == 0 ? random.Text(5) : source[slot] + source[slot + 1 + random.Pick(6)];
                for (const unsigned cases : {0b000110U, 0b111111U, 0b101001U}) {
                    ASSERT_EQ(list.CasesWithForm(word, cases), CasesByScan(mirror, word, cases))
                        << context << ", word " << word << ", cases " << cases;
                }
            }
        };
        expectCases("scanning");
        const TFormIndex* index = TItemListInternals::Index(list);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->State(1, 5), TTableState::Indexed) << "so many scans pay for the tables";
        for (int i = 0; i < 100; ++i) {
            mirror.push_back(random.Item());
            list.Add(mirror.back());
        }
        expectCases("appended");
    }
    SetBuildPolicy({});
    TRandomDictionary random(32);
    std::vector<TItem> mirror = random.Items(50);
    TItemList list;
    list.Assign(mirror);
    const std::string absent = "zz";
    ASSERT_EQ(list.CasesWithForm(absent, 0b111111U), 0U);
    TItem added{};
    added[kMainStemSlot] = "z";
    added[kMainStemSlot + 1 + 4] = "z";
    mirror.push_back(added);
    list.Add(added);
    EXPECT_EQ(list.CasesWithForm(absent, 0b111111U), 0b010000U) << "the word not found before is found now";
}

// Words looked up ahead by one scan for all of them are then found, walked and placed in cases as
// scans of their own find them: words with more holders than the scan keeps, words of other cases
// than those looked ahead in, words absent, the same word twice; on one thread and several, as the
// tables are built once the scans pay, after objects are appended (the last holder's next may be a
// new object) and once the records no longer lie back to back.
TEST(ItemIndexLookAhead, WordsLookedUpAheadAreFoundAsByScans) {
    for (const std::size_t parallelFrom : {std::size_t{1} << 16, std::size_t{64}}) {
        SetBuildPolicy({parallelFrom, 4});
        for (unsigned seed = 1; seed <= 6 && !HasFailure(); ++seed) {
            TRandomDictionary random(seed);
            std::vector<TItem> mirror = random.Items(400);
            TItemList list;
            list.Assign(mirror);
            const auto lookAheadAndCheck = [&](const std::string& context) {
                std::vector<std::string> words;
                for (int n = 0; n < 5; ++n) {
                    const TItem& source = mirror[random.Pick(mirror.size())];
                    const std::size_t slot = random.Pick(2) == 0 ? kPrefixStemSlot : kMainStemSlot;
                    words.push_back(n == 0 ? random.Text(4) : source[slot] + source[slot + 1 + random.Pick(6)]);
                }
                words.push_back(words.back());
                const std::vector<std::string_view> views(words.begin(), words.end());
                const std::vector<std::size_t> cases = {random.Pick(kCaseCount), random.Pick(kCaseCount)};
                list.LookAhead(views, cases);
                for (const std::string& word : words) {
                    for (std::size_t c = 0; c < kCaseCount; ++c) {
                        for (const std::size_t slot : {kPrefixStemSlot, kMainStemSlot}) {
                            ASSERT_EQ(WalkAll(list, slot, word, c), ScanAll(mirror, slot, word, c))
                                << context << ", word " << word << ", case " << c << ", stem slot " << slot;
                        }
                    }
                    for (const unsigned asked : {0b111111U, 0b010010U}) {
                        ASSERT_EQ(list.CasesWithForm(word, asked), CasesByScan(mirror, word, asked))
                            << context << ", word " << word << ", cases " << asked;
                    }
                }
            };
            const std::string context =
                "seed " + std::to_string(seed) + ", parallel from " + std::to_string(parallelFrom);
            for (int round = 0; round < 4; ++round) {
                lookAheadAndCheck(context + ", round " + std::to_string(round));
            }
            for (int i = 0; i < 50; ++i) {
                mirror.push_back(mirror[random.Pick(mirror.size())]);
                list.Add(mirror.back());
            }
            lookAheadAndCheck(context + ", appended");
            const std::size_t replaced = random.Pick(mirror.size());
            mirror[replaced] = random.Item();
            list.Replace(replaced, mirror[replaced]);
            lookAheadAndCheck(context + ", replaced");
        }
    }
    SetBuildPolicy({});
}

// Many threads asking for the cases of words at once, after one case was prepared: they scan,
// remember and at last build the other tables while others still ask (the sanitizer build checks
// that they share no state unsafely).
TEST(ItemIndexCases, ConcurrentQuestionsAgreeWithAScan) {
    SetBuildPolicy({64, 4});
    TRandomDictionary random(33);
    const std::vector<TItem> mirror = random.Items(3000);
    TItemList list;
    list.Assign(mirror);
    list.PrepareLookups(std::vector<std::size_t>{0});
    std::vector<std::pair<std::string, unsigned>> probes;
    for (int i = 0; i < 60; ++i) {
        const std::string word = random.Text(4);
        probes.emplace_back(word, CasesByScan(mirror, word, 0b111111U));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&list, &probes, &mismatches, t] {
            for (std::size_t i = t; i < probes.size(); i += 2) {
                if (list.CasesWithForm(probes[i].first, 0b111111U) != probes[i].second) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    SetBuildPolicy({});
    EXPECT_EQ(mismatches.load(), 0);
}

// A word longer than any form in practice is still looked up with ё as е, by a scan and a table.
TEST(ItemIndexYo, FindsLongWordsWithYoAsYe) {
    TItem item{};
    item[kMainStemSlot] = std::string(300, '\xE5') + "\xA8"; // е... Ё
    TItemList list;
    list.Add(TItem{});
    list.Add(item);
    const std::string typed = std::string(299, '\xB8') + "\xE5\xC5"; // ё... е Е
    EXPECT_EQ(list.FindMainWord(typed, 0), 1);
    EXPECT_EQ(list.FindMainWord(typed.substr(1), 0), -1);
    list.PrepareLookups(kEveryCase);
    EXPECT_EQ(list.FindMainWord(typed, 0), 1);
}

// The look-ups hash and compare 8 bytes at a time with ё as е: every byte in every place of a word
// is folded as FoldYo folds it alone, whatever stands beside it.
TEST(FoldYoBytes, FoldsEveryByteInEveryPlaceAsFoldYo) {
    for (const unsigned neighbour : {0x00U, 0xA8U, 0xB8U, 0xE5U, 0xFFU}) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned place = 0; place < 8; ++place) {
                std::uint64_t word = neighbour * record_scan::kEveryByte;
                word = (word & ~(std::uint64_t{0xFF} << (8 * place))) | (std::uint64_t{byte} << (8 * place));
                std::uint64_t expected = 0;
                for (unsigned b = 0; b < 8; ++b) {
                    const auto c = static_cast<unsigned char>(FoldYo(static_cast<char>((word >> (8 * b)) & 0xFF)));
                    expected |= std::uint64_t{c} << (8 * b);
                }
                ASSERT_EQ(record_scan::FoldYoBytes(word), expected)
                    << byte << " at " << place << " among " << neighbour;
            }
        }
    }
}

} // namespace
} // namespace veltron
