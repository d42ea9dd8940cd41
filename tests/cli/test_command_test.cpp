// test: a suite of phrases run against the sample vocabulary: passing, failing, invalid suites and
// --update.
#include "tests/cli/cli_test_support.h"

#include <gtest/gtest.h>

namespace veltron::cli::test {
namespace {

// Objects: 0 ключ, 1 старый сундук, 2 книга, 3 стол. Templates: 0 ВП «ключом»; 1 ВП; 2 ВП «со» РП.
constexpr std::string_view kPassingSuite = R"({"cases": [
  {"phrase": "взять книгу со стола", "outcome": "recognised", "template": 2, "objects": [2, 3]},
  {"phrase": "открыть старый сундук", "outcome": "recognised", "template": 1},
  {"phrase": "взять меч", "outcome": "unknown-word", "template": null, "objects": []},
  {"phrase": "съесть книгу", "outcome": "unknown-verb"}
]})";

// SetUp writes the sample vocabulary anew before each test, and Test runs the command on it. Tests
// that need other options, such as two template files, call RunArgs themselves with the stored
// paths.
class TestCommandTest : public TScratchTest {
protected:
    void SetUp() override {
        // An override replaces the base SetUp and gtest calls just this one, so the base has to be
        // called by hand, before the inherited Write is used.
        TScratchTest::SetUp();
        templates_ = Write("sample.tem", SampleTemplateBytes());
        dictionary_ = Write("sample.dic", SampleDictionaryBytes());
    }

    [[nodiscard]] TRun Test(const std::string& suite, bool update = false) const {
        std::vector<std::string> args{"test", suite, "--templates", templates_, "--dictionary", dictionary_};
        if (update) {
            args.emplace_back("--update");
        }
        return RunArgs(args);
    }

    std::string templates_;
    std::string dictionary_;
};

TEST_F(TestCommandTest, APassingSuitePrintsOnlyTheCount) {
    // A case passes when the result equals what it names, whatever the outcome: two of the four
    // expect a phrase that is not recognised. The second case names no objects and passes although
    // the phrase yields object 1.
    const TRun run = Test(Write("pass.json", kPassingSuite));
    EXPECT_EQ(run.Status, kExitOk) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "4 passed, 0 failed\n");
    EXPECT_EQ(run.Err, "");
}

// The template that consumed the phrase counts, not the objects of the templates tried before it.
TEST_F(TestCommandTest, AFailingCaseShowsThePhraseBothResultsAndTheReportsEnd) {
    // Case 0 lists what all three templates confirmed: template 0 takes 2 and fails on «ключом»,
    // template 1 takes 2 and finds the phrase longer, template 2 takes 2 and 3. The match holds
    // the last two alone, so [2, 2, 2, 3] has to fail against [2, 3]. In case 2 each template
    // fails, the last one on «со» against «стола».
    const TRun run = Test(Write("fail.json", R"({"cases": [
      {"phrase": "взять книгу со стола", "outcome": "recognised", "template": 2, "objects": [2, 2, 2, 3]},
      {"phrase": "взять ключ", "outcome": "recognised"},
      {"phrase": "взять книгу стола", "outcome": "recognised", "template": 2}
    ]})"));
    // 1 tells that the suite ran and some case failed; a suite that could not be read or used
    // gives kExitFailure instead.
    EXPECT_EQ(run.Status, 1) << run.Err;
    // Passing cases print nothing but keep their index, so the second failure is cases[2]. Both
    // result lines show just the keys the case names: case 2 has no objects, so neither line shows
    // them. The excerpt is the six lines that precede the footer of the report.
    EXPECT_EQ(run.Out, "FAIL cases[0] \"взять книгу со стола\"\n"
                       "  expected: recognised, template 2, objects [2, 2, 2, 3]\n"
                       "  came:     recognised, template 2, objects [2, 3]\n"
                       "  report, last lines:\n"
                       "    Получено слово из фразы: \"стола\"\n"
                       "    [Поиск префикса в словаре...]\n"
                       "    Префикс не найден\n"
                       "    [Поиск основного слова в словаре...]\n"
                       "    Объект подтверждён; добавлен в список параметров: №3\n"
                       "    Анализ завершён\n"
                       "FAIL cases[2] \"взять книгу стола\"\n"
                       "  expected: recognised, template 2\n"
                       "  came:     not-recognised, template null\n"
                       "  report, last lines:\n"
                       "    [Чтение фразы...]\n"
                       "    Получено слово из фразы: \"стола\"\n"
                       "    Константа не подходит!\n"
                       "    [Поиск следуюшего шаблона...]\n"
                       "    --------------------------------------------------\n"
                       "    Шаблоны закончились: фраза нераспознана!\n"
                       "1 passed, 2 failed\n");
    EXPECT_EQ(run.Err, "");
}

// A report that ends early has no footer: its last lines are the ones that tell why.
TEST_F(TestCommandTest, AReportThatEndsEarlyShowsItsVeryLastLines) {
    const TRun run = Test(Write("fail.json", R"({"cases": [{"phrase": "взять меч", "outcome": "recognised"}]})"));
    EXPECT_EQ(run.Status, 1);
    const auto lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 3U) << run.Out;
    EXPECT_EQ(lines[2], "  came:     unknown-word");
    EXPECT_EQ(lines[lines.size() - 2], "    В словаре нет слова \"меч\"");
    EXPECT_EQ(lines.back(), "0 passed, 1 failed");
}

struct TInvalidSuite {
    std::string Name;
    std::string Json;
    std::string Problem; // what follows "veltron-cli: <suite>: " (its start)
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TInvalidSuite. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const TInvalidSuite& suite, std::ostream* os) {
    *os << suite.Name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class InvalidSuite : public TestCommandTest, public ::testing::WithParamInterface<TInvalidSuite> {};

TEST_P(InvalidSuite, IsRefusedWithItsPlaceNamed) {
    const std::string suite = Write("suite.json", GetParam().Json);
    // With --update the run is allowed to write the suite, so the comparison of bytes at the end
    // shows that the refusal comes before any writing.
    const TRun run = Test(suite, true);
    EXPECT_EQ(run.Status, kExitFailure);
    // Compared by its start, so a row may give just the place of the fault, as DuplicateKey does
    // with cases[0].phrase, or the beginning of a list of keys, as UnknownCaseKey does.
    EXPECT_TRUE(run.Err.starts_with("veltron-cli: " + suite + ": " + GetParam().Problem)) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line";
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadBytes(suite), GetParam().Json) << "an invalid suite is never rewritten";
}

// Places in the messages count from 0: cases[1].objects[1] is the text "1" in the second case.
// Faults of the document as a whole carry no place. AFaultAfterAFailingCase has a number both as
// phrase and as outcome of its second case, and the phrase is the one reported. Without a name
// generator gtest numbers the rows, so a row put in the middle shifts the numbers of those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Faults, InvalidSuite,
    ::testing::Values(
        TInvalidSuite{"NotJson", R"({"cases": [)", "not valid JSON"},
        TInvalidSuite{"NoObject", "[]", R"(expected an object with the key "cases")"},
        TInvalidSuite{"NoCases", "{}", R"(missing key "cases")"},
        TInvalidSuite{"UnknownTopKey", R"({"cases": [], "name": "x"})",
                      R"(name: unknown key; expected one of "cases")"},
        TInvalidSuite{"CasesNotAnArray", R"({"cases": {}})", "cases: expected an array of cases"},
        TInvalidSuite{"CaseNotAnObject", R"({"cases": ["взять ключ"]})",
                      R"(cases[0]: expected an object with "phrase", "outcome" and, if they are to be checked, )"
                      R"("template", "objects", "command" and "verb")"},
        TInvalidSuite{"NoPhrase", R"({"cases": [{"outcome": "recognised"}]})", R"(cases[0]: missing key "phrase")"},
        TInvalidSuite{"PhraseNotText", R"({"cases": [{"phrase": 1, "outcome": "recognised"}]})",
                      "cases[0].phrase: expected a text (a JSON string)"},
        TInvalidSuite{"PhraseOutsideTheCodePage", R"({"cases": [{"phrase": "взять 中", "outcome": "recognised"}]})",
                      "cases[0].phrase: the character U+4E2D \"中\" is outside the Windows-1251 code page"},
        TInvalidSuite{"NoOutcome", R"({"cases": [{"phrase": "взять ключ"}]})", R"(cases[0]: missing key "outcome")"},
        TInvalidSuite{"UnknownOutcome", R"({"cases": [{"phrase": "взять ключ", "outcome": "ok"}]})",
                      "cases[0].outcome: expected one of recognised, not-recognised, unknown-verb, unknown-word, "
                      "invalid-combination, no-verb-in-phrase, no-verbs, no-templates"},
        TInvalidSuite{"UnknownCaseKey",
                      R"({"cases": [{"phrase": "взять ключ", "outcome": "recognised", "parameters": [0]}]})",
                      R"(cases[0].parameters: unknown key; expected one of "phrase", "outcome", "template", )"
                      R"("objects")"},
        TInvalidSuite{"NegativeTemplate",
                      R"({"cases": [{"phrase": "взять ключ", "outcome": "recognised", "template": -1}]})",
                      "cases[0].template: expected a whole number from 0"},
        TInvalidSuite{"ObjectsNotAnArray",
                      R"({"cases": [{"phrase": "взять ключ", "outcome": "recognised", "objects": 0}]})",
                      "cases[0].objects: expected an array of object numbers"},
        TInvalidSuite{"ObjectNotANumber",
                      R"({"cases": [{"phrase": "а", "outcome": "recognised"}, {"phrase": "взять ключ", )"
                      R"("outcome": "recognised", "objects": [0, "1"]}]})",
                      "cases[1].objects[1]: expected a whole number from 0"},
        // The suite is refused as a whole before any case is run: nothing is printed of the first.
        TInvalidSuite{"AFaultAfterAFailingCase",
                      R"({"cases": [{"phrase": "взять ключ", "outcome": "no-verbs"}, {"phrase": 7, "outcome": 1}]})",
                      "cases[1].phrase: expected a text (a JSON string)"},
        TInvalidSuite{"CommandNotText",
                      R"({"cases": [{"phrase": "взять ключ", "outcome": "recognised", "command": 1}]})",
                      "cases[0].command: expected a text (a JSON string) or null"},
        TInvalidSuite{"DuplicateKey", R"({"cases": [{"phrase": "а", "phrase": "б", "outcome": "recognised"}]})",
                      "cases[0].phrase"}));

TEST_F(TestCommandTest, FileErrorsExitWithTwo) {
    const TRun noSuite = Test(PathOf("none.json"));
    EXPECT_EQ(noSuite.Status, kExitFailure);
    EXPECT_TRUE(noSuite.Err.starts_with("veltron-cli: Cannot open file " + PathOf("none.json"))) << noSuite.Err;
    const std::string suite = Write("pass.json", kPassingSuite);
    // The suite exists by now, so the error has to come from the template file.
    const TRun noTemplates = RunArgs({"test", suite, "--templates", PathOf("none.tem")});
    EXPECT_EQ(noTemplates.Status, kExitFailure);
    EXPECT_TRUE(noTemplates.Err.starts_with("veltron-cli: Cannot open file " + PathOf("none.tem"))) << noTemplates.Err;
    EXPECT_EQ(RunArgs({"test", "--templates", templates_}).Status, kExitFailure);
    EXPECT_EQ(RunArgs({"test", suite}).Status, kExitFailure);
}

// The cases keep their order, phrases and keys; only the results change.
TEST_F(TestCommandTest, UpdateRewritesTheSuiteAsTheResultsNowAre) {
    // Case 0 has a double space, which must survive in the file, and gets template 2 and objects
    // [2, 3]. Case 1 has its keys the other way round; it is written with the phrase first and
    // gains no template or objects. Case 2 needs its quotes and tab escaped again and ends with an
    // empty list, its word being unknown. Case 3 passes and keeps its values.
    const std::string suite = Write("suite.json", R"({"cases": [
      {"phrase": "взять  книгу со стола", "outcome": "not-recognised", "template": null, "objects": []},
      {"outcome": "unknown-word", "phrase": "взять ключ"},
      {"phrase": "взять \"меч\"\t", "outcome": "recognised", "objects": [7]},
      {"phrase": "открыть старый сундук", "outcome": "recognised", "template": 1}
    ]})");
    const TRun run = Test(suite, true);
    // Three cases fail, yet the status is kExitOk and not 1, because the run was asked to take
    // over the new results.
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], "1 passed, 3 failed");
    EXPECT_EQ(lines.back(), "updated " + suite + ": 3 cases now as they came");
    EXPECT_EQ(ReadBytes(suite),
              "{\n"
              "  \"cases\": [\n"
              "    {\"phrase\": \"взять  книгу со стола\", \"outcome\": \"recognised\", \"template\": 2, "
              "\"objects\": [2, 3]},\n"
              "    {\"phrase\": \"взять ключ\", \"outcome\": \"recognised\"},\n"
              "    {\"phrase\": \"взять \\\"меч\\\"\\t\", \"outcome\": \"unknown-word\", \"objects\": []},\n"
              "    {\"phrase\": \"открыть старый сундук\", \"outcome\": \"recognised\", \"template\": 1}\n"
              "  ]\n"
              "}\n");
    // A second run without --update reads the written file back, so the escapes and the values
    // have to survive the round trip.
    EXPECT_EQ(Test(suite).Out, "4 passed, 0 failed\n");
}

TEST_F(TestCommandTest, UpdateLeavesAPassingSuiteAsItIs) {
    const std::string suite = Write("pass.json", kPassingSuite);
    const TRun run = Test(suite, true);
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_EQ(run.Out, "4 passed, 0 failed\n");
    // The constant's own layout differs from the one an update writes, in its indentation and the
    // missing final line break, so equal bytes mean that the file was not laid out anew.
    EXPECT_EQ(ReadBytes(suite), kPassingSuite);
}

TEST_F(TestCommandTest, AnEmptySuitePasses) {
    const std::string suite = Write("empty.json", R"({"cases": []})");
    EXPECT_EQ(Test(suite).Out, "0 passed, 0 failed\n");
}

// The phrase, the report lines and unknown keys reach the terminal with their control characters
// shown as \xNN.
TEST_F(TestCommandTest, ControlCharactersAreShownEscaped) {
    const TRun run = Test(Write("hostile.json", R"({"cases": [
      {"phrase": "взять \u001b[2J\u0007кни\u0000гу", "outcome": "recognised"}]})"));
    EXPECT_EQ(run.Status, 1) << run.Err;
    for (const char control : {'\x1B', '\x07', '\0'}) {
        EXPECT_EQ(run.Out.find(control), std::string::npos) << run.Out;
    }
    EXPECT_NE(run.Out.find(R"(FAIL cases[0] "взять \x1B[2J\x07кни\x00гу")"), std::string::npos) << run.Out;
    // The header above shows the phrase as typed, with «2J»; the report has the formatted word in
    // lower case, so «2j» is expected here.
    EXPECT_NE(run.Out.find(R"(В словаре нет слова "\x1B[2j\x07кни\x00гу")"), std::string::npos) << run.Out;

    const std::string key = Write("key.json", R"({"cases": [], "\u001b]0;x\u0007": 1})");
    const TRun refused = Test(key);
    EXPECT_EQ(refused.Status, kExitFailure);
    EXPECT_EQ(refused.Err.find('\x1B'), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find(R"(\x1B]0;x\x07: unknown key)"), std::string::npos) << refused.Err;
}

// Over several template files a case may name the command that stood and the verb form typed;
// --update writes them as they came.
TEST_F(TestCommandTest, CasesOfASetNameTheCommandAndTheVerb) {
    // The same bytes as the sample file under another name, so both commands hold the same verbs
    // and templates, and the order of --templates decides which one stands.
    const std::string take = Write("взять.tem", SampleTemplateBytes());
    // A null is a value to be compared, not the same as leaving the key out: the first case fails
    // on command and verb though its outcome is right, while the second passes, since no command
    // stands for an unknown verb.
    const std::string suite = Write("set.json", R"({"cases": [
      {"phrase": "Взять книгу со стола", "outcome": "recognised", "command": null, "verb": null},
      {"phrase": "съесть книгу", "outcome": "unknown-verb", "command": null, "verb": null}
    ]})");
    const TRun run = RunArgs(
        {"test", suite, "--templates", take, "--templates", templates_, "--dictionary", dictionary_, "--update"});
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_NE(run.Out.find(R"(  came:     recognised, command "взять", verb "взять")"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadBytes(suite), "{\n"
                                "  \"cases\": [\n"
                                "    {\"phrase\": \"Взять книгу со стола\", \"outcome\": \"recognised\", "
                                "\"command\": \"взять\", \"verb\": \"взять\"},\n"
                                "    {\"phrase\": \"съесть книгу\", \"outcome\": \"unknown-verb\", "
                                "\"command\": null, \"verb\": null}\n"
                                "  ]\n"
                                "}\n");
    EXPECT_EQ(RunArgs({"test", suite, "--templates", take, "--templates", templates_, "--dictionary", dictionary_}).Out,
              "2 passed, 0 failed\n");
    // The other order: the first command holding the verb stands.
    const TRun other =
        RunArgs({"test", suite, "--templates", templates_, "--templates", take, "--dictionary", dictionary_});
    EXPECT_NE(other.Out.find(R"(came:     recognised, command "sample", verb "взять")"), std::string::npos)
        << other.Out;
}

} // namespace
} // namespace veltron::cli::test
