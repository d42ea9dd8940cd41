// The C++ interface of the library on the example vocabulary: the match, the report on request,
// nothing carried from one phrase to the next, and the windows' messages as load errors.
#include "cli/json_model.h"
#include "core/outcome.h"
#include "tests/lib/lib_test_support.h"
#include "veltron/recogniser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace veltron::lib::test {
namespace {

// Loaded on the first call and shared by the tests after that, which works because the recogniser
// is const and carries nothing between phrases. If loading throws, the static stays uninitialised
// and the next call tries again.
const TRecogniser& Examples() {
    static const TRecogniser recogniser = TRecogniser::FromFiles({kTemplates}, kDictionary);
    return recogniser;
}

// An expected element: object -1 for a constant, prefix "" for none.
struct TElementCase {
    int Object;
    std::string Prefix;
    std::string Word;
};

// One row of the table below, used by both parameterised tests. Template is empty where no
// template matched, and Objects is then empty too.
struct TPhraseCase {
    std::string Phrase;
    TRecognitionOutcome Outcome;
    std::optional<std::size_t> Template;
    std::vector<std::size_t> Objects;
    // Can repeat an object and can be filled even when the phrase fails: «возьми синий мяч» gives
    // {2, 2}, and «открыть сундук ключом ключом», which is not recognised, still gives {1, 1, 1,
    // 1, 1, 0}.
    std::vector<std::size_t> Parameters;
    std::vector<TElementCase> Elements; // checked when not empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPhraseCase. It prints the phrase alone, which is enough to tell the rows apart.
void PrintTo(const TPhraseCase& c, std::ostream* os) {
    *os << '"' << c.Phrase << '"';
}

// Turns the short table notation into the library's type. Object and Prefix are set only when
// given, so -1 and "" become empty optionals: {-1, "", "со"} yields an element with nothing but
// its word.
std::vector<TRecognisedElement> Expected(const std::vector<TElementCase>& cases) {
    std::vector<TRecognisedElement> elements;
    for (const TElementCase& c : cases) {
        TRecognisedElement element;
        if (c.Object >= 0) {
            element.Object = static_cast<std::size_t>(c.Object);
        }
        if (!c.Prefix.empty()) {
            element.Prefix = c.Prefix;
        }
        element.Word = c.Word;
        elements.push_back(element);
    }
    return elements;
}

using enum TRecognitionOutcome;

// Objects: 0 ключ, 1 старый сундук, 2 синий мяч, 3 книга, 4 стол, 5 отмычка. Templates: 0 ВП «ключом»;
// 1 ВП; 2 ВП «со» РП; 3 ВП «на» ВП; 4 ВП ТП.
const TPhraseCase kPhrases[] = {
    {"Открыть  старый сундук ", Recognised, 1, {1}, {1, 1}, {{1, "старый", "сундук"}}},
    {"отопри старый сундук ключом", Recognised, 0, {1}, {1}, {{1, "старый", "сундук"}, {-1, "", "ключом"}}},
    {"взять книгу со стола", Recognised, 2, {3, 4}, {3, 3, 3, 4}, {{3, "", "книгу"}, {-1, "", "со"}, {4, "", "стола"}}},
    {"возьми синий мяч", Recognised, 1, {2}, {2, 2}, {}},
    {"положи книгу на стол", Recognised, 3, {3, 4}, {3, 3, 3, 3, 4}, {}},
    {"открой сундук отмычкой", Recognised, 4, {1, 5}, {1, 1, 1, 1, 1, 5}, {{1, "", "сундук"}, {5, "", "отмычкой"}}},
    {"открыть старый сундук старым ключом", InvalidCombination, std::nullopt, {}, {1, 1, 1, 1, 1}, {}},
    {"взять меч", UnknownWord, std::nullopt, {}, {}, {}},
    {"открыть сундук ключом ключом", NotRecognised, std::nullopt, {}, {1, 1, 1, 1, 1, 0}, {}},
    {"съесть книгу", UnknownVerb, std::nullopt, {}, {}, {}},
    {"   ", NoVerbInPhrase, std::nullopt, {}, {}, {}},
};

class RecognisePhrase : public ::testing::TestWithParam<TPhraseCase> {};

TEST_P(RecognisePhrase, GivesTheMatchAndTheParameters) {
    const TPhraseCase& c = GetParam();
    const TRecognition result = Examples().Recognise(c.Phrase);
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(result.Template, c.Template);
    EXPECT_EQ(result.Objects, c.Objects);
    EXPECT_EQ(result.Parameters, c.Parameters);
    if (!c.Elements.empty()) {
        EXPECT_EQ(result.Elements, Expected(c.Elements));
    }
    // Covers the rows that leave Elements out as well: «возьми синий мяч» must have some elements
    // though none are listed, and «взять меч» must have none.
    EXPECT_EQ(result.Elements.empty(), !c.Template.has_value() || c.Objects.empty());
    EXPECT_TRUE(result.Report.empty());
}

// The expected report and outcome name come from running the check command in-process on the same
// files, so the library and the command line cannot drift apart unnoticed.
TEST_P(RecognisePhrase, ReportsOnlyWhenAskedAsTheCheckCommandDoes) {
    const TPhraseCase& c = GetParam();
    const TRecognition result = Examples().Recognise(c.Phrase, TReportLines::Wanted);
    EXPECT_EQ(result.Report, CliReport(c.Phrase));
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(OutcomeName(result.Outcome), TJson::parse(CliJson(c.Phrase))["outcome"]);
    EXPECT_EQ(result.Objects, c.Objects);
}

// Both TEST_P bodies run once for every row of kPhrases.
INSTANTIATE_TEST_SUITE_P(Examples, RecognisePhrase, ::testing::ValuesIn(kPhrases));

// The public C++ outcomes are core's, value for value and name for name.
TEST(Recogniser, NamesEveryOutcomeAsCoreDoes) {
#define VELTRON_EXPECT_SAME_OUTCOME(value, publicName, name)                                                           \
    EXPECT_EQ(static_cast<int>(TRecognitionOutcome::value), static_cast<int>(veltron::TOutcome::value));               \
    EXPECT_EQ(OutcomeName(TRecognitionOutcome::value), veltron::OutcomeName(veltron::TOutcome::value));
    VELTRON_OUTCOMES(VELTRON_EXPECT_SAME_OUTCOME)
#undef VELTRON_EXPECT_SAME_OUTCOME
    EXPECT_TRUE(OutcomeName(static_cast<TRecognitionOutcome>(veltron::kOutcomeCount)).empty());
}

// Where the window would keep the previous phrase's parameters, a recognition starts afresh: the
// same phrase gives the same result whatever came before it.
TEST(Recogniser, KeepsNothingFromOnePhraseToTheNext) {
    const TRecogniser& recogniser = Examples();
    (void)recogniser.Recognise("взять книгу со стола", TReportLines::Wanted);
    // The phrase before this one filled parameters, a template and a report. This one fails at its
    // verb, before anything could overwrite them, so leftovers would show.
    const TRecognition afterwards = recogniser.Recognise("съесть книгу");
    EXPECT_EQ(afterwards.Outcome, UnknownVerb);
    EXPECT_TRUE(afterwards.Parameters.empty());
    EXPECT_FALSE(afterwards.Template);
    (void)recogniser.Recognise("открой сундук отмычкой");
    // The same parameters as in the table's row for this phrase, although another phrase with
    // other objects came just before.
    EXPECT_EQ(recogniser.Recognise("взять книгу со стола").Parameters, (std::vector<std::size_t>{3, 3, 3, 4}));
}

// A line end is never part of the phrase; the lenient reading takes blanks and marks around words as
// players type them, and without it they stay part of the words.
TEST(Recogniser, ReadsThePhraseAsPlayersTypeIt) {
    struct TCase {
        std::string Phrase;
        TPhraseReading Reading;
        TRecognitionOutcome Outcome;
    };
    using enum TPhraseReading;
    // As typed, a tab does not part words, so «возьми\tсиний» is read as one unknown verb. The
    // lenient reading takes marks off the edges of words but not out of their middle, so «кни.гу»
    // stays an unknown word.
    const TCase cases[] = {
        {"возьми синий мяч\n", AsTyped, Recognised},
        {"возьми синий мяч\r\n", AsTyped, Recognised},
        {"возьми синий мяч\r\n", Lenient, Recognised},
        {"возьми синий мяч.", AsTyped, UnknownWord},
        {"возьми «синий» мяч", AsTyped, UnknownWord},
        {"возьми\tсиний мяч", AsTyped, UnknownVerb},
        {"возьми синий мяч.", Lenient, Recognised},
        {"Возьми\tсиний\u00A0мяч!", Lenient, Recognised},
        {"возьми «синий мяч»", Lenient, Recognised},
        {"\"возьми\" 'синий' мяч?!", Lenient, Recognised},
        {"отопри старый сундук, ключом;", Lenient, Recognised},
        {"взять книгу... со стола", Lenient, Recognised},
        {"взять кни.гу", Lenient, UnknownWord},
    };
    for (const TCase& c : cases) {
        // The phrase is streamed into the message because the loop would otherwise not show which
        // case failed.
        EXPECT_EQ(Examples().Recognise(c.Phrase, TReportLines::Omitted, c.Reading).Outcome, c.Outcome) << c.Phrase;
    }
    // The report's second line shows the phrase as it is matched: the capital lowered, the tab
    // turned into a blank, quotes, exclamation mark and line end gone. Using at() makes a report
    // that is too short throw instead of being read past its end.
    const TRecognition lenient = Examples().Recognise("Возьми\t«синий мяч»!\n", TReportLines::Wanted, Lenient);
    EXPECT_EQ(lenient.Report.at(1), "Форматированная фраза: \"возьми синий мяч\"");
}

TEST(Recogniser, OffersNearFormsForAnUnknownVerbOrWord) {
    // «Открыт» is one letter short of «открыть» and two changed letters away from «открой». The
    // comparison includes the order, and both forms belong to command 0 and name no object.
    EXPECT_EQ(Examples().Recognise("Открыт сундук").Suggestions,
              (std::vector<TSuggestedForm>{{"открыть", {0}, {}}, {"открой", {0}, {}}}));
    // «кингу» is «книгу» with two letters swapped; a near object form lists objects and no
    // commands.
    EXPECT_EQ(Examples().Recognise("взять кингу").Suggestions, (std::vector<TSuggestedForm>{{"книгу", {}, {3}}}));
    // Only the scope's objects are offered.
    EXPECT_EQ(Examples().Recognise("взять кингу", std::vector<std::size_t>{0, 3}).Suggestions,
              (std::vector<TSuggestedForm>{{"книгу", {}, {3}}}));
    EXPECT_TRUE(Examples().Recognise("взять кингу", std::vector<std::size_t>{0, 1}).Suggestions.empty());
    // In the case of the element: «стола» after «со», «стол» in the accusative.
    EXPECT_EQ(Examples().Recognise("взять книгу со стоа").Suggestions,
              (std::vector<TSuggestedForm>{{"стола", {}, {4}}}));
    // Nothing is offered for a phrase that is recognised, nor for an unknown verb that has no
    // known form near it.
    EXPECT_TRUE(Examples().Recognise("открыть сундук").Suggestions.empty());
    EXPECT_TRUE(Examples().Recognise("съесть книгу").Suggestions.empty());
}

TEST(Recogniser, CopiesAndMovesKeepTheVocabulary) {
    // The move below must start from a copy, because Examples() is shared and has to stay usable
    // for the other tests.
    TRecogniser copy = Examples();
    const TRecogniser moved = std::move(copy);
    EXPECT_EQ(moved.VerbCount(), 7U);
    EXPECT_EQ(moved.TemplateCount(), 5U);
    EXPECT_EQ(moved.ObjectCount(), 6U);
    EXPECT_EQ(moved.Recognise("возьми синий мяч").Template, 1U);
}

TEST(Recogniser, WithoutADictionaryNoObjectIsFound) {
    // The dictionary may be left out: loading succeeds with the verbs and templates alone.
    const TRecogniser recogniser = TRecogniser::FromFiles({kTemplates});
    EXPECT_EQ(recogniser.ObjectCount(), 0U);
    const TRecognition result = recogniser.Recognise("взять книгу", TReportLines::Wanted);
    // The verb «взять» is still known, so recognition gets as far as the object's word and fails
    // there.
    EXPECT_EQ(result.Outcome, UnknownWord);
    EXPECT_EQ(result.Report.back(), "В словаре нет слова \"книгу\"");
}

TEST(Recogniser, RefusesPhrasesTheCodePageCannotHoldSayingWhy) {
    // Bytes are counted from 1: the five letters of «взять» take two bytes each and the blank one,
    // 11 in all, so the bad byte is the 12th. \xD0 is the first half of a two-byte letter with
    // nothing after it. \xC2\x85 is well-formed UTF-8, but for a control character, so the message
    // gives its number without showing it.
    const std::pair<std::string, std::string> cases[] = {
        {"взять 中", "символа U+4E2D «中» нет в кодовой странице Windows-1251"},
        {"взять \xC2\x85", "символа U+0085 нет в кодовой странице Windows-1251"},
        {"взять \xFF", "не UTF-8 (байт 12)"},
        {"взять \xD0", "не UTF-8 (байт 12)"},
    };
    for (const auto& [phrase, message] : cases) {
        try {
            (void)Examples().Recognise(phrase);
            // Reached only if the phrase was accepted; an exception of another type is not caught
            // here and fails the test through GoogleTest.
            ADD_FAILURE() << phrase << ": recognised";
        } catch (const TPhraseError& error) {
            // The message is a std::string, so the texts are compared and not the pointers.
            EXPECT_EQ(error.what(), message);
        }
    }
}

class RecogniserLoad : public TScratchTest {};

// The files are read by the same readers as in the window and veltron-cli; a damaged file has the
// readers' message, a file that cannot be opened a Russian sentence naming it and the reason.
TEST_F(RecogniserLoad, FailsWithTheReadersMessages) {
    const std::string templates = cli::test::ReadBytes(kTemplates);
    const std::string dictionary = cli::test::ReadBytes(kDictionary);
    // Cutting bytes off the end leaves the beginning intact, so the file opens and the reader
    // fails only on the missing rest.
    const std::string cutTemplates = Write("cut.tem", templates.substr(0, templates.size() - 3));
    const std::string cutDictionary = Write("cut.dic", dictionary.substr(0, dictionary.size() - 1));
    struct TCase {
        const char* Name;
        std::string Templates;
        std::string Dictionary;
        std::string Message;
    };
    // In every case one of the two files is good, so the message must come from the other. For the
    // cut files the expected text is obtained by running the window's loader on the same pair; had
    // that loaded them, it would return "loaded" and the comparison would fail.
    const TCase cases[] = {
        {"missing templates", PathOf("none.tem"), kDictionary,
         "Не удалось открыть файл " + PathOf("none.tem") + ": нет такого файла или папки."},
        {"missing dictionary", kTemplates, PathOf("none.dic"),
         "Не удалось открыть файл " + PathOf("none.dic") + ": нет такого файла или папки."},
        {"a folder for a file", PathOf(""), kDictionary,
         "Не удалось открыть файл " + PathOf("") + ": это папка, а не файл."},
        {"templates cut short", cutTemplates, kDictionary, WindowLoadError(cutTemplates, kDictionary)},
        {"dictionary cut short", kTemplates, cutDictionary, WindowLoadError(kTemplates, cutDictionary)},
    };
    for (const TCase& c : cases) {
        try {
            // The constructed object is not used: reaching the next line at all means that the
            // load wrongly succeeded.
            const TRecogniser recogniser = TRecogniser::FromFiles({c.Templates}, c.Dictionary);
            ADD_FAILURE() << c.Name << ": loaded";
        } catch (const TLoadError& error) {
            EXPECT_EQ(error.what(), c.Message) << c.Name;
        }
    }
}

} // namespace
} // namespace veltron::lib::test
