// The match: which template consumed the phrase and what its elements took, beside the parameters
// (which collect the objects of every template tried) and the report, which stay as they are.
#include "tests/core/core_test_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace veltron {
namespace {

using test::Constant;
using test::kKeyEndings;
using test::kOldEndings;
using test::MakeItem;
using test::MakeTemplate;
using test::Object;
using test::W;

constexpr test::TEndings kBookEndings = {"а", "и", "е", "у", "ой", "е"};
constexpr test::TEndings kBlueEndings = {"ий", "его", "ему", "ий", "им", "ем"};

// Objects 0 «ключ», 1 «старый сундук», 2 «синий мяч», 3 «книга», 4 «стол»; verbs «открыть», «взять».
TItemList Objects() {
    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    items.Add(MakeItem("стар", kOldEndings, "сундук", kKeyEndings));
    items.Add(MakeItem("син", kBlueEndings, "мяч", kKeyEndings));
    items.Add(MakeItem("книг", kBookEndings));
    items.Add(MakeItem("стол", kKeyEndings));
    return items;
}

// An expected element, in UTF-8: object -1 for a constant, prefix "" for none.
struct TTaken {
    int Object;
    const char* Prefix;
    const char* Word;
};

TMatchedElement Taken(const TTaken& taken) {
    TMatchedElement element;
    if (taken.Object >= 0) {
        element.Object = static_cast<std::size_t>(taken.Object);
    }
    if (*taken.Prefix != '\0') {
        element.Prefix = W(taken.Prefix);
    }
    element.Word = W(taken.Word);
    return element;
}

struct TMatchCase {
    const char* Name;
    std::vector<TTemplate> Templates;
    const char* Phrase;
    TOutcome Outcome;
    std::vector<std::size_t> Parameters;
    std::optional<std::size_t> Template;
    std::vector<TTaken> Elements;
    std::vector<std::size_t> Objects;
};

void PrintTo(const TMatchCase& c, std::ostream* os) {
    *os << c.Name;
}

const TElement kUnknownCode{7, W("ВП")};

std::vector<TMatchCase> MatchCases() {
    return {
        {"ConstantMismatchBefore",
         {MakeTemplate({Object("ВП"), Constant("ключом")}), MakeTemplate({Object("ВП")})},
         "открыть старый сундук",
         TOutcome::Recognised,
         {1, 1},
         1,
         {{1, "старый", "сундук"}},
         {1}},
        {"PhraseLongerBefore",
         {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП"), Constant("ключом")})},
         "открыть сундук ключом",
         TOutcome::Recognised,
         {1, 1},
         1,
         {{1, "", "сундук"}, {-1, "", "ключом"}},
         {1}},
        {"UnknownElementCodeBefore",
         {MakeTemplate({Object("ВП"), kUnknownCode}), MakeTemplate({Object("ВП")})},
         "открыть ключ",
         TOutcome::Recognised,
         {0, 0},
         1,
         {{0, "", "ключ"}},
         {0}},
        {"EachFailureBeforeTheExamplesThirdTemplate",
         {MakeTemplate({Object("ВП"), Constant("ключом")}), MakeTemplate({Object("ВП")}),
          MakeTemplate({Object("ВП"), Constant("со"), Object("РП")})},
         "взять книгу со стола",
         TOutcome::Recognised,
         {3, 3, 3, 4},
         2,
         {{3, "", "книгу"}, {-1, "", "со"}, {4, "", "стола"}},
         {3, 4}},
        {"TwoObjectsInElementOrder",
         {MakeTemplate({Object("ВП"), Object("ТП")})},
         "открыть синий мяч ключом",
         TOutcome::Recognised,
         {2, 0},
         0,
         {{2, "синий", "мяч"}, {0, "", "ключом"}},
         {2, 0}},
        {"ConstantFirst",
         {MakeTemplate({Constant("на"), Object("ВП")})},
         "взять на стол",
         TOutcome::Recognised,
         {4},
         0,
         {{-1, "", "на"}, {4, "", "стол"}},
         {4}},
        {"TemplateWithoutElements", {TTemplate{}}, "Открыть", TOutcome::Recognised, {}, 0, {}, {}},
        {"SameObjectTwice",
         {MakeTemplate({Object("ВП"), Object("ВП")})},
         "взять стол стол",
         TOutcome::Recognised,
         {4, 4},
         0,
         {{4, "", "стол"}, {4, "", "стол"}},
         {4, 4}},
        // The analysis ends early: the parameters keep what was confirmed, the match holds nothing.
        {"UnknownWordAfterAFailedTemplate",
         {MakeTemplate({Object("ВП"), Constant("ключом")}), MakeTemplate({Object("ВП"), Object("ТП")})},
         "открыть сундук лампой",
         TOutcome::UnknownWord,
         {1, 1},
         std::nullopt,
         {},
         {}},
        {"InvalidCombinationAfterAConfirmedObject",
         {MakeTemplate({Object("ВП"), Object("ВП")})},
         "открыть ключ старый мяч",
         TOutcome::InvalidCombination,
         {0},
         std::nullopt,
         {},
         {}},
        {"UnknownVerb",
         {MakeTemplate({Object("ВП")})},
         "закрыть ключ",
         TOutcome::UnknownVerb,
         {},
         std::nullopt,
         {},
         {}},
        {"NoVerbInPhrase", {MakeTemplate({Object("ВП")})}, "  ", TOutcome::NoVerbInPhrase, {}, std::nullopt, {}, {}},
        {"NoTemplates", {}, "открыть ключ", TOutcome::NoTemplates, {}, std::nullopt, {}, {}},
        {"EveryTemplateFailed",
         {MakeTemplate({Object("ВП"), Constant("ключом")}), MakeTemplate({Object("ВП")})},
         "открыть сундук отмычкой",
         TOutcome::NotRecognised,
         {1, 1},
         std::nullopt,
         {},
         {}},
    };
}

struct TRecorded {
    TOutcome Outcome{};
    std::vector<std::string> Lines; // UTF-8
    TMatch Match;
};

TRecorded AnalyseWithMatch(const TMatchCase& c, TCommand& command, const TItemList& items) {
    TRecorded run;
    // A match left by an earlier phrase must not show through.
    run.Match.Template = 99;
    run.Match.Objects = {99};
    run.Outcome = AnalysePhrase(
        W(c.Phrase), command, items, [&run](const std::string& line) { run.Lines.push_back(Cp1251ToUtf8(line)); },
        run.Match);
    return run;
}

// What the report itself tells of the template that consumed the phrase: how many templates were
// read before it, and the words and object numbers taken after its «[Чтение шаблона...]».
struct TReportedMatch {
    std::size_t TemplatesRead = 0;
    std::vector<std::string> Words;
    std::vector<std::size_t> Confirmed;
};

TReportedMatch ReportedMatch(const std::vector<std::string>& lines) {
    const std::string wordTaken = "Получено слово из фразы: \"";
    const std::string confirmed = "Объект подтверждён; добавлен в список параметров: №";
    TReportedMatch reported;
    for (const std::string& line : lines) {
        if (line == "[Чтение шаблона...]") {
            ++reported.TemplatesRead;
            reported.Words.clear();
            reported.Confirmed.clear();
        } else if (line.starts_with(wordTaken)) {
            reported.Words.push_back(line.substr(wordTaken.size(), line.size() - wordTaken.size() - 1));
        } else if (line.starts_with(confirmed)) {
            reported.Confirmed.push_back(std::stoul(line.substr(confirmed.size())));
        }
    }
    return reported;
}

std::vector<std::string> MatchedWords(const TMatch& match) {
    std::vector<std::string> words;
    for (const TMatchedElement& element : match.Elements) {
        if (element.Prefix) {
            words.push_back(Cp1251ToUtf8(*element.Prefix));
        }
        words.push_back(Cp1251ToUtf8(element.Word));
    }
    return words;
}

class AnalysisMatch : public testing::TestWithParam<TMatchCase> {};

TEST_P(AnalysisMatch, NamesTheTemplateThatConsumedThePhrase) {
    const TMatchCase& c = GetParam();
    TCommand command;
    command.Verbs = {W("открыть"), W("взять")};
    command.Templates = c.Templates;
    command.Parameters = {99};
    const TItemList items = Objects();

    const TRecorded run = AnalyseWithMatch(c, command, items);

    EXPECT_EQ(run.Outcome, c.Outcome);
    const std::vector<std::size_t> untouched = {99};
    const bool pastTheVerb = c.Outcome != TOutcome::UnknownVerb && c.Outcome != TOutcome::NoVerbInPhrase;
    EXPECT_EQ(command.Parameters, pastTheVerb ? c.Parameters : untouched);
    EXPECT_EQ(run.Match.Template, c.Template);
    std::vector<TMatchedElement> expected;
    for (const TTaken& taken : c.Elements) {
        expected.push_back(Taken(taken));
    }
    EXPECT_EQ(run.Match.Elements, expected);
    EXPECT_EQ(run.Match.Objects, c.Objects);

    if (run.Match.Template) {
        const TReportedMatch reported = ReportedMatch(run.Lines);
        EXPECT_EQ(reported.TemplatesRead, *run.Match.Template + 1);
        EXPECT_EQ(reported.Words, MatchedWords(run.Match));
        EXPECT_EQ(reported.Confirmed, run.Match.Objects);
    }
}

// Asking for the match changes no line of the report; the read-only analysis reports the same and
// yields the parameters that a fresh command would hold.
TEST_P(AnalysisMatch, LeavesTheReportAsItIs) {
    const TMatchCase& c = GetParam();
    TCommand command;
    command.Verbs = {W("открыть"), W("взять")};
    command.Templates = c.Templates;
    const TItemList items = Objects();

    const test::TRun plain = test::Analyse(c.Phrase, command, items);
    const TRecorded withMatch = AnalyseWithMatch(c, command, items);
    std::vector<std::string> readOnlyLines;
    const TCommand vocabulary = command;
    const TAnalysisResult readOnly = AnalyseReadOnly(W(c.Phrase), vocabulary, items,
                                                     [&](const std::string& line) { readOnlyLines.push_back(line); });
    const TAnalysisResult silent = AnalyseReadOnly(W(c.Phrase), vocabulary, items);

    EXPECT_EQ(withMatch.Lines, plain.Lines);
    EXPECT_EQ(readOnlyLines, plain.Raw);
    for (const TAnalysisResult* result : {&readOnly, &silent}) {
        EXPECT_EQ(result->Outcome, c.Outcome);
        EXPECT_EQ(result->Parameters, c.Parameters);
        EXPECT_EQ(result->Match, withMatch.Match);
    }
}

INSTANTIATE_TEST_SUITE_P(EarlierTemplatesFailingOrEndingEarly, AnalysisMatch, testing::ValuesIn(MatchCases()),
                         [](const testing::TestParamInfo<TMatchCase>& info) { return info.param.Name; });

TEST(AnalysisMatchEdges, NoVerbsGiveNoMatchAndFreshParameters) {
    TCommand command;
    command.Templates = {TTemplate{}};
    command.Parameters = {5};
    const TAnalysisResult result = AnalyseReadOnly(W("открыть"), command, TItemList());
    EXPECT_EQ(result.Outcome, TOutcome::NoVerbs);
    EXPECT_TRUE(result.Parameters.empty());
    EXPECT_EQ(result.Match, TMatch());
}

} // namespace
} // namespace veltron
