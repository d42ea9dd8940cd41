#include "core/analysis.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace veltron {
namespace {

struct TCutCase {
    const char* Name;
    std::string Rest;
    std::string Word;
    std::string RestAfter;
};

TEST(CutWord, CutsUpToTheFirstSpaceAndDropsIt) {
    // The last case gives explicit lengths, since a string built from the bare literal would end
    // at its zero byte.
    const TCutCase cases[] = {
        {"empty rest", "", "", ""},
        {"one word", "ключ", "ключ", ""},
        {"two words", "взять ключ", "взять", "ключ"},
        {"leading space", " ключ", "", "ключ"},
        {"only one space is dropped", "взять  ключ", "взять", " ключ"},
        {"trailing space", "ключ ", "ключ", ""},
        {"a lone space", " ", "", ""},
        {"tab is part of the word", "a\tb c", "a\tb", "c"},
        {"other bytes are part of the word", std::string("a\0\xA0\x98 b", 6), std::string("a\0\xA0\x98", 4), "b"},
    };
    for (const auto& c : cases) {
        std::string_view rest = c.Rest;
        // Filled beforehand, so that a cut yielding an empty word must overwrite it.
        std::string word = "previous";
        CutWord(rest, word);
        EXPECT_EQ(word, c.Word) << c.Name;
        EXPECT_EQ(rest, c.RestAfter) << c.Name;
    }
}

TEST(CutWord, WordsComeOffOneByOneAndThenEmpty) {
    const std::string phrase = "открыть старый сундук";
    std::string_view rest = phrase;
    std::string word;
    std::vector<std::string> words;
    // Three cuts use up the phrase; the other two run on an empty rest and must clear the word.
    for (int i = 0; i < 5; ++i) {
        CutWord(rest, word);
        words.push_back(word);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"открыть", "старый", "сундук", "", ""}));
    EXPECT_TRUE(rest.empty());
}

// The words of a phrase cut once, asked for in any order, as CutWord gives them one after the
// other: phrases of up to 60 words (beyond those kept), with runs of spaces and spaces at the ends.
TEST(PhraseWords, GiveWhatCuttingWordByWordGives) {
    std::mt19937 random(5);
    for (int i = 0; i < 400; ++i) {
        std::string phrase;
        const std::size_t length = random() % 120;
        for (std::size_t j = 0; j < length; ++j) {
            phrase.push_back("ab  "[random() % 4]);
        }
        // Word by word: word k and whether the phrase still had it (anything left to cut).
        std::vector<std::string> words;
        std::vector<bool> had;
        std::string_view rest = phrase;
        for (std::string word; words.size() < 70;) {
            had.push_back(!rest.empty());
            CutWord(rest, word);
            words.push_back(word);
        }
        const std::size_t ended = static_cast<std::size_t>(std::ranges::count(phrase, ' ')) + 1;
        std::vector<std::size_t> order(words.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        std::ranges::shuffle(order, random);
        TPhraseWords cut;
        cut.Cut(phrase);
        for (const std::size_t k : order) {
            EXPECT_EQ(cut.At(k), words[k]) << "\"" << phrase << "\" word " << k;
            if (k == 0) {
                continue; // the verb is read whatever the phrase holds
            }
            EXPECT_EQ(cut.Has(k), had[k]) << "\"" << phrase << "\" word " << k;
            EXPECT_EQ(cut.Position(k), had[k] ? k : ended) << "\"" << phrase << "\" word " << k;
        }
    }
}

} // namespace
} // namespace veltron
