/*
 * Checks that CutWord moves the text before the first space from a view into a string and leaves
 * the view just after that space, in single cuts and in a run.
 */
#include "core/analysis.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace
} // namespace veltron
