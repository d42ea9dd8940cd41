// The analysis of numbered words against the analysis itself: random small vocabularies whose forms
// and constants share letters (ё and е among them), empty forms and endings, unknown codes and case
// codes, and random phrases of their words.
#include "lint/phrase_trial.h"
#include "lint/word_trial.h"
#include "tests/core/core_test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace veltron {
namespace {

using test::W;

// One seed fixes the whole vocabulary: the constructor draws the objects, then the templates, and
// the test goes on drawing phrase words from the same engine through Pick. A draw added, removed
// or moved changes whatever follows it for that seed.
class TRandomVocabulary {
public:
    explicit TRandomVocabulary(unsigned seed) : random_(seed) {
        Command.Verbs = {W("взять")};
        // Zero to five objects, so an empty item list is tried as well. Templates number at least
        // one, because the test later picks one of them.
        const std::size_t objects = Pick(6);
        for (std::size_t o = 0; o < objects; ++o) {
            Items.push_back(RandomItem());
        }
        const std::size_t templates = 1 + Pick(4);
        for (std::size_t t = 0; t < templates; ++t) {
            Command.Templates.push_back(RandomTemplate());
        }
    }

    // Every form and constant that a phrase word can be, and one word of neither.
    [[nodiscard]] std::vector<std::string> Words() const {
        // ж also keeps the pool from being empty when there are no objects and no constants.
        std::set<std::string> words = {W("ж")};
        for (const TItem& item : Items) {
            for (const std::size_t stem : {kPrefixStemSlot, kMainStemSlot}) {
                for (std::size_t k = 0; k < kCaseCount; ++k) {
                    words.insert(item[stem] + item[stem + 1 + k]);
                }
            }
        }
        for (const TTemplate& tmpl : Command.Templates) {
            for (const TElement& element : tmpl.Elements) {
                words.insert(element.Param);
            }
        }
        // The analysis gets words one by one, but TryPhrase gets them joined by spaces, so an
        // empty word or one with a space inside would make two different phrases of one draw.
        // Words that LowerCase would change go too, which takes out the codes ИП, ВП and ЗП but
        // leaves вп as a word.
        std::erase_if(words, [](const std::string& word) {
            return word.empty() || word.find(' ') != std::string::npos || LowerCase(word) != word;
        });
        return {words.begin(), words.end()};
    }

    // Gives 0 to count - 1. A count of 0 would wrap to the largest size_t, so callers pass at
    // least 1.
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    TCommand Command;
    std::vector<TItem> Items;

private:
    std::string Text(const std::vector<std::string_view>& choices) { return W(choices[Pick(choices.size())]); }

    TItem RandomItem() {
        TItem item{};
        if (Pick(2) == 0) {
            item[kPrefixStemSlot] = Text({"а", "б", "аб"});
            for (std::size_t k = 0; k < kCaseCount; ++k) {
                item[kPrefixStemSlot + 1 + k] = Text({"", "а", "б"});
            }
        }
        item[kMainStemSlot] = Text({"", "а", "б", "ба", "В", "е", "ё"});
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            item[kMainStemSlot + 1 + k] = Text({"", "а", "б", "ё"});
        }
        return item;
    }

    TTemplate RandomTemplate() {
        TTemplate tmpl;
        const std::size_t elements = Pick(4);
        for (std::size_t e = 0; e < elements; ++e) {
            switch (Pick(6)) {
            case 0:
                tmpl.Elements.push_back({kConstantElement, Text({"", "а", "б", "аб", "Б", "ж", "бе", "бё"})});
                break;
            case 1:
                tmpl.Elements.push_back({5, W("ИП")});
                break;
            default:
                tmpl.Elements.push_back({kObjectElement, Text({"ИП", "вп", "ВП", "ЗП"})});
                break;
            }
        }
        return tmpl;
    }

    std::mt19937 random_;
};

// Report, which TPhraseTrial also has, is not compared.
void ExpectSame(const TWordTrial& words, const TPhraseTrial& phrase) {
    EXPECT_EQ(words.Outcome, phrase.Outcome);
    EXPECT_EQ(words.MatchedTemplate, phrase.MatchedTemplate);
    EXPECT_EQ(words.Objects, phrase.Objects);
    EXPECT_EQ(words.EndedTemplate, phrase.EndedTemplate);
    EXPECT_EQ(words.EndedElement, phrase.EndedElement);
}

TEST(WordAnalysis, GivesWhatTheAnalysisOfThePhraseGives) {
    // HasFailure is looked at between seeds, so a failing seed still runs its twenty phrases and
    // no later seed starts.
    for (unsigned seed = 1; seed <= 400 && !testing::Test::HasFailure(); ++seed) {
        TRandomVocabulary vocabulary(seed);
        TItemList items;
        items.Assign(vocabulary.Items);
        const std::vector<std::string> pool = vocabulary.Words();
        // One analysis serves the twenty phrases of a seed, so state left behind by an earlier Run
        // or Word can show up in a later comparison.
        TWordAnalysis analysis(vocabulary.Command, items);
        for (int phrase = 0; phrase < 20; ++phrase) {
            std::vector<std::size_t> words;
            std::string text = W("взять");
            const std::size_t count = vocabulary.Pick(6);
            for (std::size_t w = 0; w < count; ++w) {
                const std::string& word = pool[vocabulary.Pick(pool.size())];
                // The verb is in the text but not among the numbers: Run gets the words after it.
                // With a count of 0 the list is empty and the phrase is just the verb.
                words.push_back(analysis.Word(word));
                text += ' ' + word;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Cp1251ToUtf8(text));
            const std::size_t templates = vocabulary.Command.Templates.size();
            ExpectSame(analysis.Run(words, 0, templates), TryPhrase(text, vocabulary.Command, items));
            const std::size_t t = vocabulary.Pick(templates);
            // TryPhrase now sees a command whose sole template has index 0, so Run must count from
            // its first template: with t = 2 a match is expected as 0, not 2.
            TCommand alone = vocabulary.Command;
            alone.Templates = {vocabulary.Command.Templates[t]};
            ExpectSame(analysis.Run(words, t, 1), TryPhrase(text, alone, items));
        }
    }
}

// Asking twice gives the same number, and a word that no template holds still gets one different
// from the constant's.
TEST(WordAnalysis, NumbersEachTextOnce) {
    TCommand command;
    command.Templates = {test::MakeTemplate({test::Constant("ключом"), test::Constant("")})};
    const TItemList items;
    TWordAnalysis analysis(command, items);
    EXPECT_EQ(analysis.Word(""), 0U);
    const std::size_t key = analysis.Word(W("ключом"));
    EXPECT_EQ(analysis.Word(W("ключом")), key);
    EXPECT_NE(analysis.Word(W("ключ")), key);
    EXPECT_EQ(analysis.Text(key), W("ключом"));
    // ё is е, as the analysis compares words; the text is the one numbered first.
    const std::size_t green = analysis.Word(W("зелёный"));
    EXPECT_EQ(analysis.Word(W("зеленый")), green);
    EXPECT_EQ(analysis.Text(green), W("зелёный"));
}

} // namespace
} // namespace veltron
