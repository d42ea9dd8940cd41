// What a phrase gives: the template that took it and its objects, or where the analysis ended.
#include "lint/phrase_trial.h"
#include "tests/core/core_test_support.h"

#include <gtest/gtest.h>

namespace veltron {
namespace {

using test::Constant;
using test::kKeyEndings;
using test::kOldEndings;
using test::MakeItem;
using test::MakeTemplate;
using test::Object;
using test::W;

struct TTrialCase {
    std::string Phrase; // UTF-8
    TOutcome Outcome;
    std::optional<std::size_t> MatchedTemplate;
    std::vector<std::size_t> Objects;
    std::optional<std::size_t> EndedTemplate;
    std::optional<std::size_t> EndedElement;
};

void PrintTo(const TTrialCase& c, std::ostream* os) {
    *os << '"' << c.Phrase << '"';
}

// Objects: 0 ключ, 1 старый сундук, 2 книга, 3 стол. Templates: 0 ВП «ключом»; 1 ВП; 2 ВП «со» РП;
// 3 ВП ВП.
class PhraseTrial : public ::testing::TestWithParam<TTrialCase> {
protected:
    PhraseTrial() {
        command_.Verbs = {W("взять")};
        command_.Templates = {MakeTemplate({Object("ВП"), Constant("ключом")}), MakeTemplate({Object("ВП")}),
                              MakeTemplate({Object("ВП"), Constant("со"), Object("РП")}),
                              MakeTemplate({Object("ВП"), Object("ВП")})};
        items_.Assign({MakeItem("ключ", kKeyEndings), MakeItem("стар", kOldEndings, "сундук", kKeyEndings),
                       MakeItem("книг", {"а", "и", "е", "у", "ой", "е"}), MakeItem("стол", kKeyEndings)});
    }

    TCommand command_;
    TItemList items_;
};

TEST_P(PhraseTrial, NamesTheMatchOrTheEnd) {
    const TTrialCase& c = GetParam();
    const TPhraseTrial trial = TryPhrase(W(c.Phrase), command_, items_);
    EXPECT_EQ(trial.Outcome, c.Outcome);
    EXPECT_EQ(trial.MatchedTemplate, c.MatchedTemplate);
    EXPECT_EQ(trial.Objects, c.Objects);
    EXPECT_EQ(trial.EndedTemplate, c.EndedTemplate);
    EXPECT_EQ(trial.EndedElement, c.EndedElement);
    EXPECT_FALSE(trial.Report.empty());
    EXPECT_TRUE(command_.Parameters.empty()) << "the command itself is left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, PhraseTrial,
    ::testing::Values(
        // Earlier templates failed on a constant and on leftover words; their objects are not the match.
        TTrialCase{"взять книгу со стола", TOutcome::Recognised, 2, {2, 3}, {}, {}},
        TTrialCase{"взять старый сундук ключом", TOutcome::Recognised, 0, {1}, {}, {}},
        TTrialCase{"взять ключ стол", TOutcome::Recognised, 3, {0, 3}, {}, {}},
        TTrialCase{"взять ключ со лампы", TOutcome::UnknownWord, {}, {}, 2, 2},
        // «ключом» is a form of another case: template 2 fails on it, and template 3 ends at «со».
        TTrialCase{"взять ключ со ключом", TOutcome::UnknownWord, {}, {}, 3, 1},
        TTrialCase{"взять старый ключ", TOutcome::InvalidCombination, {}, {}, 0, 0},
        TTrialCase{"взять книгу стол стол", TOutcome::NotRecognised, {}, {}, {}, {}},
        TTrialCase{"положить книгу", TOutcome::UnknownVerb, {}, {}, {}, {}}));

} // namespace
} // namespace veltron
