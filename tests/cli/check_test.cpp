// check: the analysis of phrases given as arguments or as lines of standard input.
#include "cli/json_model.h"
#include "core/codepage.h"
#include "storage/command_set_files.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/worked_example_report.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace veltron::cli::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Gives each test its own sample template file and dictionary and runs the command line's check on
// them.
class CheckTest : public TScratchTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so that what it prepares is in place before Write is used.
        TScratchTest::SetUp();
        templates_ = Write("sample.tem", SampleTemplateBytes());
        dictionary_ = Write("sample.dic", SampleDictionaryBytes());
    }

    // Without phrases the command reads them from input instead, one per line. A vector holding
    // one empty string is not the same as an empty vector: it passes one empty phrase as an
    // argument.
    [[nodiscard]] TRun Check(const std::vector<std::string>& phrases, bool json, const std::string& input = {}) const {
        std::vector<std::string> args{"check", "--templates", templates_, "--dictionary", dictionary_};
        if (json) {
            args.emplace_back("--json");
        }
        args.insert(args.end(), phrases.begin(), phrases.end());
        return RunArgs(args, input);
    }

    // The JSON records printed, one per line.
    static std::vector<TJson> Records(const TRun& run) {
        std::vector<TJson> records;
        for (const auto& line : Lines(run.Out)) {
            // Each line is parsed on its own, so a record broken over two lines or any stray text
            // among the records fails the test.
            records.push_back(TJson::parse(line));
        }
        return records;
    }

    std::string templates_;
    std::string dictionary_;
};

// One phrase with the outcome and the parameter list, in order, that its JSON record must hold.
struct TPhraseCase {
    std::string Phrase;
    std::string Outcome;
    std::vector<std::size_t> Parameters;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TPhraseCase; without it a failing case would be named by a dump of the object's bytes.
void PrintTo(const TPhraseCase& phrase, std::ostream* os) {
    *os << '"' << phrase.Phrase << '"';
}

// Joins the fixture with the parameter interface, so that each case gets its own scratch files and
// can call GetParam().
class CheckOutcome : public CheckTest, public ::testing::WithParamInterface<TPhraseCase> {};

TEST_P(CheckOutcome, NamesTheOutcomeAndTheParameters) {
    const TPhraseCase& phrase = GetParam();
    const TRun run = Check({phrase.Phrase}, true);
    // Only "recognised" ends with kExitOk; each other outcome in the table is an answer, not an
    // error, so it has its own status and leaves the error output empty.
    EXPECT_EQ(run.Status, phrase.Outcome == "recognised" ? kExitOk : kExitNotRecognised);
    EXPECT_THAT(run.Err, IsEmpty());
    const auto records = Records(run);
    ASSERT_EQ(records.size(), 1U);
    // The record repeats the phrase as given, with its double and trailing spaces, not in its
    // formatted form.
    EXPECT_EQ(records[0]["phrase"], phrase.Phrase);
    EXPECT_EQ(records[0]["outcome"], phrase.Outcome);
    EXPECT_EQ(records[0]["parameters"].get<std::vector<std::size_t>>(), phrase.Parameters);
}

// Each case is a run of its own, so no parameters carry over from another phrase. A failed phrase
// may still report what it had gathered: "взять книгу стол" expects 2, 2, 2, where the recognised
// "взять книгу со стола" expects 2, 2, 2, 3.
INSTANTIATE_TEST_SUITE_P(Sample, CheckOutcome,
                         ::testing::Values(TPhraseCase{"Открыть  старый сундук ", "recognised", {1, 1}},
                                           TPhraseCase{"отопри старый сундук ключом", "recognised", {1}},
                                           TPhraseCase{"взять книгу со стола", "recognised", {2, 2, 2, 3}},
                                           TPhraseCase{"", "no-verb-in-phrase", {}},
                                           TPhraseCase{"   ", "no-verb-in-phrase", {}},
                                           TPhraseCase{"съесть книгу", "unknown-verb", {}},
                                           TPhraseCase{"взять меч", "unknown-word", {}},
                                           TPhraseCase{"взять старый ключ", "invalid-combination", {}},
                                           TPhraseCase{"взять книгу стол", "not-recognised", {2, 2, 2}}));

TEST_F(CheckTest, NamesTheOutcomesOfVocabulariesWithoutVerbsOrTemplates) {
    // The first 00 ends an empty verb list and the second is a template count of zero, so both
    // files are well formed and the outcome comes from the analysis, not from a file error. The
    // explicit length keeps the zero bytes, at which a plain C string would stop.
    const std::string noVerbs = Write("no-verbs.tem", std::string("\0\0", 2));
    const std::string noTemplates = Write("no-templates.tem", Cp1251("взять\r\n") + std::string("\0\0", 2));
    const TRun withoutVerbs = RunArgs({"check", "--json", "--templates", noVerbs, "взять"});
    const TRun withoutTemplates = RunArgs({"check", "--json", "--templates", noTemplates, "взять"});
    EXPECT_EQ(withoutVerbs.Status, kExitNotRecognised);
    EXPECT_EQ(withoutTemplates.Status, kExitNotRecognised);
    EXPECT_EQ(Records(withoutVerbs).at(0)["outcome"], "no-verbs");
    EXPECT_EQ(Records(withoutVerbs).at(0)["report"], TJson::parse(R"(["ОШИБКА: Нет глаголов в словаре!"])"));
    EXPECT_EQ(Records(withoutTemplates).at(0)["outcome"], "no-templates");
}

TEST_F(CheckTest, WithoutDictionaryEveryObjectWordIsUnknown) {
    // The verb comes from the template file and is still found; only "книгу" needs the dictionary,
    // so the check gets as far as the word and stops there.
    const TRun run = RunArgs({"check", "--json", "--templates", templates_, "взять книгу"});
    EXPECT_EQ(run.Status, kExitNotRecognised);
    EXPECT_EQ(Records(run).at(0)["outcome"], "unknown-word");
}

TEST_F(CheckTest, PrintsTheReportAsThePaneShowsIt) {
    const TRun run = Check({"Открыть  старый сундук "}, false);
    EXPECT_EQ(run.Status, kExitOk);
    const auto lines = Lines(run.Out);
    const auto report = worked_example::ReportLines();
    // Since this holds, there is at least one line, and begin() + 1 below is valid.
    ASSERT_EQ(lines.size(), 1 + report.size()); // the header, then the report
    EXPECT_EQ(lines[0], "### \"Открыть  старый сундук \"");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), report);

    // The JSON report holds the very same lines.
    const auto records = Records(Check({"Открыть  старый сундук "}, true));
    EXPECT_EQ(records.at(0)["report"].get<std::vector<std::string>>(),
              std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST_F(CheckTest, SeparatesTheReportsOfSeveralPhrases) {
    const TRun run = Check({"съесть", "", "взять книгу со стола"}, false);
    // One unrecognised phrase decides the status of the whole run, even though the last phrase is
    // recognised.
    EXPECT_EQ(run.Status, kExitNotRecognised);
    const auto lines = Lines(run.Out);
    const std::vector<std::string> expectedStart{
        "### \"съесть\"",
        "[Форматирование фразы...]",
        "Форматированная фраза: \"съесть\"",
        "[Распознавание глагола...]",
        "Глагол: \"съесть\"",
        "[Поиск глагола среди синонимов...]",
        "Глагол не найден в списке синонимов!",
        "",
        "### \"\"",
        "[Форматирование фразы...]",
        "ОШИБКА: В фразе должен быть глагол!",
        "",
        "### \"взять книгу со стола\"",
        "[Форматирование фразы...]",
    };
    // Only the start is compared, down to the third phrase's first report line. More than 14 lines
    // must be there, so neither the range below nor size() - 4 can run outside the vector.
    ASSERT_GT(lines.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedStart.size()), expectedStart);
    EXPECT_EQ(lines[lines.size() - 4], "==================================================");
}

// As in the window, a check that does not get past the verb leaves the parameters of the one before.
TEST_F(CheckTest, PhrasesRunInOrderAgainstOneModel) {
    const auto records = Records(Check({"взять книгу со стола", "съесть", "взять меч"}, true));
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[1]["outcome"], "unknown-verb");
    EXPECT_EQ(records[1]["parameters"], TJson::parse("[2, 2, 2, 3]"));
    // "взять" is a known verb, so this phrase gets past it and starts a list of its own, which is
    // still empty when "меч" turns out to be unknown. The parameters 2, 2, 2, 3 are therefore no
    // longer carried along.
    EXPECT_EQ(records[2]["parameters"], TJson::array());
}

TEST_F(CheckTest, ReadsPhrasesFromStandardInputWithoutTheirLineEnds) {
    // Splitting at 0A gives four lines, and all the 0D bytes at the end of each are dropped: two
    // from the first, one from the second, which leaves an empty phrase, and two from the last,
    // which has no 0A. The space before them belongs to the phrase and stays. The empty phrase
    // makes the status kExitNotRecognised.
    const TRun run =
        Check({}, true, "взять книгу со стола\r\r\n\r\nотопри старый сундук ключом\nОткрыть  старый сундук \r\r");
    EXPECT_EQ(run.Status, kExitNotRecognised);
    const auto records = Records(run);
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[0]["phrase"], "взять книгу со стола");
    EXPECT_EQ(records[0]["outcome"], "recognised");
    EXPECT_EQ(records[1]["phrase"], "");
    EXPECT_EQ(records[1]["outcome"], "no-verb-in-phrase");
    EXPECT_EQ(records[2]["outcome"], "recognised");
    EXPECT_EQ(records[3]["phrase"], "Открыть  старый сундук ");
    EXPECT_EQ(records[3]["parameters"], TJson::parse("[1, 1]"));
}

// --lenient reads phrases given and lines read as players type them; without it blanks and marks
// stay in their words. A line end is never part of a phrase given.
TEST_F(CheckTest, LenientReadsBlanksAndMarksAroundWordsAsPlayersTypeThem) {
    struct TCase {
        std::string Phrase;
        std::string AsTyped;
        std::string Lenient;
    };
    const TCase cases[] = {
        {"взять книгу со стола\r\n", "recognised", "recognised"},
        {"взять книгу со стола.", "unknown-word", "recognised"},
        {"взять\tкнигу со стола", "unknown-verb", "recognised"},
        {"взять\u00A0книгу\u00A0со стола", "unknown-verb", "recognised"},
        {"Взять «книгу» со стола!", "unknown-word", "recognised"},
        {"взять, \"книгу\" со; 'стола'?", "unknown-verb", "recognised"},
        {"взять кни,гу со стола", "unknown-word", "unknown-word"},
    };
    for (const TCase& c : cases) {
        for (const bool lenient : {false, true}) {
            std::vector<std::string> args{"check", "--json", "--templates", templates_, "--dictionary", dictionary_};
            if (lenient) {
                args.emplace_back("--lenient");
            }
            const TRun given = RunArgs([&] {
                auto withPhrase = args;
                withPhrase.push_back(c.Phrase);
                return withPhrase;
            }());
            const TRun read = RunArgs(args, c.Phrase.ends_with('\n') ? c.Phrase : c.Phrase + "\n");
            for (const TRun* run : {&given, &read}) {
                const auto records = Records(*run);
                ASSERT_EQ(records.size(), 1U) << c.Phrase;
                EXPECT_EQ(records[0]["outcome"], lenient ? c.Lenient : c.AsTyped) << c.Phrase << " " << lenient;
            }
        }
    }
    // The header shows the phrase as given, the report's formatted phrase as read.
    const TRun text = RunArgs(
        {"check", "--lenient", "--templates", templates_, "--dictionary", dictionary_, "Взять «книгу» со стола!"});
    const std::vector<std::string> lines = Lines(text.Out);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], "### \"Взять «книгу» со стола!\"");
    EXPECT_EQ(lines[2], "Форматированная фраза: \"взять книгу со стола\"");
}

// A verb that is no verb form, or a word that no object has, gets the near forms: one line after
// the report in text, a list of texts with the commands or objects holding them in JSON; every
// other phrase an empty list and no line.
TEST_F(CheckTest, OffersNearFormsAfterTheReport) {
    const TRun text = Check({"отрыть сундук", "открыть сундук"}, false);
    const std::vector<std::string> lines = Lines(text.Out);
    const auto unknown = std::ranges::find(lines, "Глагол не найден в списке синонимов!");
    ASSERT_NE(unknown, lines.end());
    ASSERT_NE(unknown + 1, lines.end());
    EXPECT_EQ(*(unknown + 1), "Возможно, имелось в виду: \"открыть\"");
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("Возможно"); }), 1);

    const auto records = Records(Check({"отрыть сундук", "взяь книгу", "открыть сундук", "взять кингу со стол"}, true));
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[0]["suggestions"], TJson::parse(R"([{"text":"открыть","commands":["sample"]}])"));
    EXPECT_EQ(records[1]["suggestions"], TJson::parse(R"([{"text":"взять","commands":["sample"]}])"));
    EXPECT_EQ(records[2]["suggestions"], TJson::array());
    EXPECT_EQ(records[3]["suggestions"], TJson::parse(R"([{"text":"книгу","objects":[2]}])"));
    EXPECT_EQ(Lines(Check({"взять кингу"}, false).Out).back(), "Возможно, имелось в виду: \"книгу\"");
}

// Many phrases waiting on standard input have the look-up tables built before the first one is
// checked; each report is still the one that the phrase gets on its own. (The parameters are
// left out: a phrase that stops before its verb is checked keeps those of the phrase before.)
// Only the objects listed exist for the phrases, under their own numbers.
TEST_F(CheckTest, ScopeLeavesOnlyTheObjectsListed) {
    const auto checkIn = [this](const std::string& scope, const std::string& phrase) {
        const TRun run = RunArgs(
            {"check", "--json", "--scope", scope, "--templates", templates_, "--dictionary", dictionary_, phrase});
        EXPECT_THAT(run.Err, IsEmpty());
        const auto records = Records(run);
        EXPECT_EQ(records.size(), 1U);
        return records.empty() ? TJson() : records[0];
    };
    const TJson inScope = checkIn("2-3,9", "взять книгу со стола");
    EXPECT_EQ(inScope["outcome"], "recognised");
    EXPECT_EQ(inScope["objects"].get<std::vector<std::size_t>>(), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(inScope["candidates"], TJson::parse("[[2],[3]]"));
    EXPECT_EQ(inScope["failure"], nullptr);
    const TJson outOfScope = checkIn("0,2", "взять книгу со стола");
    EXPECT_EQ(outOfScope["outcome"], "unknown-word");
    EXPECT_EQ(outOfScope["failure"],
              TJson::parse(R"({"reason":"unknown","word":"стола","position":3,"template":2,"element":2,)"
                           R"("objects":[]})"));
    EXPECT_THAT(outOfScope["report"].back().get<std::string>(), testing::HasSubstr("стола"));
}

TEST_F(CheckTest, ScopeThatIsNoListIsAUsageError) {
    for (const std::string scope : {"", "1,,2", "3-1", "a", "-1", "1-"}) {
        const TRun run = RunArgs({"check", "--scope", scope, "--templates", templates_, "взять книгу"});
        EXPECT_EQ(run.Status, kExitFailure) << scope;
        EXPECT_THAT(run.Err, testing::HasSubstr("--scope")) << scope;
        EXPECT_THAT(run.Out, IsEmpty()) << scope;
    }
}

TEST(ScopeList, ParsesNumbersAndRanges) {
    EXPECT_EQ(ParseScope("0,3,7-9"), (std::vector<TScopeRange>{{0, 0}, {3, 3}, {7, 9}}));
    EXPECT_EQ(ParseScope("5-5"), (std::vector<TScopeRange>{{5, 5}}));
    for (const char* bad : {"", ",", "1,", "1 ,2", "1-2-3", "x-2", "18446744073709551616"}) {
        EXPECT_EQ(ParseScope(bad), std::nullopt) << bad;
    }
    // Within the dictionary, ascending and once each, however the list gives them.
    EXPECT_EQ(ScopeObjects({{7, 9}, {0, 0}, {8, 12}}, 11), (std::vector<std::size_t>{0, 7, 8, 9, 10}));
    EXPECT_EQ(ScopeObjects({{3, 5}}, 2), std::vector<std::size_t>{});
}

// Many phrases waiting on standard input have the look-up tables built before the first one is
// checked; each report is still the one that the phrase gets on its own. (The parameters are
// left out: a phrase that stops before its verb is checked keeps those of the phrase before.)
TEST_F(CheckTest, ManyPhrasesGetTheReportsThatEachGetsAlone) {
    const std::vector<std::string> phrases = {"взять книгу со стола",
                                              "отопри старый сундук ключом",
                                              "Открыть  старый сундук ",
                                              "взять меч",
                                              "съесть",
                                              "взять книгу",
                                              "открыть сундук",
                                              "отопри ключом сундук",
                                              "взять стол",
                                              ""};
    std::string input;
    for (const std::string& phrase : phrases) {
        // Every phrase gets its line feed, the last one too: that phrase is empty, and only its
        // line feed makes it a line at all.
        input += phrase + "\n";
    }
    const TRun fromInput = Check({}, true, input);
    // Here the parameters are compared as well: both runs take the phrases in the same order, so
    // the same values carry over. Below, each phrase runs alone and has nothing to inherit.
    EXPECT_EQ(Check(phrases, true).Out, fromInput.Out);
    const auto records = Records(fromInput);
    ASSERT_EQ(records.size(), phrases.size());
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        TJson alone = Records(Check({phrases[i]}, true)).at(0);
        TJson inBatch = records[i];
        alone.erase("parameters");
        inBatch.erase("parameters");
        EXPECT_EQ(inBatch, alone) << phrases[i];
    }
}

// The first line in which two long outputs differ, and both its versions; empty when they are the
// same (a diff of the whole outputs would take minutes).
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    const std::vector<std::string> actualLines = Lines(actual);
    const std::vector<std::string> expectedLines = Lines(expected);
    const auto [a, e] =
        std::mismatch(actualLines.begin(), actualLines.end(), expectedLines.begin(), expectedLines.end());
    if (a == actualLines.end() && e == expectedLines.end()) {
        return {};
    }
    return "line " + std::to_string(a - actualLines.begin() + 1) + ": \"" + (a == actualLines.end() ? "" : *a) +
           "\", expected \"" + (e == expectedLines.end() ? "" : *e) + "\"";
}

// Lines waiting on standard input are analysed on several threads at once. Their answers still
// come in input order, each as the phrases get them checked one after another (given as
// arguments): a phrase that stops before its verb with the parameters of the phrase before it, a
// phrase outside the code page named in its place, a long one among short ones.
TEST_F(CheckTest, ManyLinesAreAnsweredInOrderAsOneAfterAnother) {
    const std::vector<std::string> kinds = {"взять книгу со стола",
                                            "съесть",
                                            "отопри старый сундук ключом",
                                            "",
                                            "взять 中",
                                            "Открыть  старый сундук ",
                                            "взять меч",
                                            "  ",
                                            "открыть сундук"};
    // 5020 bytes in UTF-8: ten for each word and 5000 spaces between them.
    const std::string longPhrase = "взять" + std::string(5000, ' ') + "книгу";
    // The fixed seed and the plain remainder, in place of a library distribution, give the same
    // phrases on every platform, so that a failure can be repeated.
    std::mt19937 random(5);
    std::vector<std::string> phrases;
    std::string input;
    for (int i = 0; i < 3000; ++i) {
        // The long phrase stands at the indexes 999, 1999 and 2999; the other places are drawn
        // from kinds.
        phrases.push_back(i % 1000 == 999 ? longPhrase : kinds[random() % kinds.size()]);
        input += phrases.back() + "\n";
    }
    for (const bool json : {false, true}) {
        // The run with arguments is the reference for the output, the status and, after the change
        // of wording below, the errors.
        const TRun oneAfterAnother = Check(phrases, json);
        const TRun fromInput = Check({}, json, input);
        EXPECT_EQ(fromInput.Status, oneAfterAnother.Status);
        EXPECT_EQ(FirstDifference(fromInput.Out, oneAfterAnother.Out), "") << (json ? "JSON" : "text");
        std::string errByLine = oneAfterAnother.Err;
        // Arguments are reported as "phrase N" and input lines as "line N". Each phrase fills
        // exactly one line, so the numbers agree and only the word is exchanged. The search may
        // resume at the same place, because the replaced text no longer matches.
        for (std::size_t at = 0; (at = errByLine.find("cli: phrase ", at)) != std::string::npos;) {
            errByLine.replace(at, std::string("cli: phrase ").size(), "cli: line ");
        }
        EXPECT_EQ(fromInput.Err, errByLine);
    }
}

// A line longer than the limit is named and passed over without being held; the next lines are
// still checked.
TEST_F(CheckTest, RefusesLinesOverTheLimit) {
    const std::string input = "взять книгу со стола\n" + std::string(kMaxPhraseBytes + 1, 'a') + "\r\n" +
                              std::string(kMaxPhraseBytes, 'b') + "c\nотопри старый сундук ключом";
    const TRun run = Check({}, true, input);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "veltron-cli: line 2: longer than 64 MiB; not analysed\n"
                       "veltron-cli: line 3: longer than 64 MiB; not analysed\n");
    const auto records = Records(run);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1]["phrase"], "отопри старый сундук ключом");
}

// Control characters from the phrase and from the files are shown as \xNN in text, so that they
// cannot drive the terminal; JSON escapes them as JSON does.
TEST_F(CheckTest, ControlCharactersAreShownVisibly) {
    // After the verb line, 00 ends the list, then come one template, one element and the element
    // code 1, which the report shows as a constant. The escape sequences are that element's text.
    // The three zero bytes at the end close it, stand for an empty auxiliary text and give an
    // auxiliary count of zero.
    std::string templates =
        Cp1251("взять\r\n") + std::string("\0\1\1\1", 4) + "\x1B]0;x\x07\x1B[2J" + std::string("\0\0\0", 3);
    const std::string path = Write("controls.tem", templates);
    // The last two bytes are U+0098 in UTF-8. The code page takes it as the single byte 98, so it
    // is shown as \x98, and the tab as \x09.
    const TRun text = RunArgs({"check", "--templates", path, "взять \x1B[31m\x7F\t\xC2\x98"});
    EXPECT_EQ(text.Status, kExitNotRecognised);
    const auto lines = Lines(text.Out);
    EXPECT_EQ(lines.at(0), R"(### "взять \x1B[31m\x7F\x09\x98")");
    EXPECT_EQ(lines.at(7), R"(Найден элемент шаблона №0: константа ("\x1B]0;x\x07\x1B[2J"))");
    EXPECT_EQ(lines.at(9), R"(Получено слово из фразы: "\x1B[31m\x7F\x09\x98")");
    // Covers the whole output, not just the lines picked out above: no raw escape byte may appear
    // anywhere.
    EXPECT_EQ(text.Out.find('\x1B'), std::string::npos);

    const TRun json = RunArgs({"check", "--json", "--templates", path, "взять \x1B"});
    EXPECT_EQ(Records(json).at(0)["phrase"], "взять \x1B");
    // The parsed value shows that the phrase comes back unchanged; this looks at the raw output,
    // where the control character must be written as an escape.
    EXPECT_NE(json.Out.find(R"("взять \u001b")"), std::string::npos);

    const TRun refused = RunArgs({"check", "--templates", path, "\x1B[2J\xC2\x9B中"});
    EXPECT_EQ(refused.Err, "veltron-cli: phrase 1 (\"\\x1B[2J\\u009B中\"): the character U+009B is outside the "
                           "Windows-1251 code page; not analysed\n");
    const TRun missing = RunArgs({"check", "--templates", PathOf("\x1B]0;title\x07.tem"), "взять"});
#ifdef _WIN32
    const std::string reason = "Invalid argument"; // no file name there holds a control character
#else
    const std::string reason = "No such file or directory";
#endif
    // The expected text is put together from PathOf("") because the folder part is printed as it
    // is, while the control characters of the name are escaped. The line break before the system's
    // reason stays a real one.
    EXPECT_EQ(missing.Err, "veltron-cli: Cannot open file " + PathOf("") + "\\x1B]0;title\\x07.tem\n" + reason + "\n");
}

TEST_F(CheckTest, LongPhrasesAreCutInMessages) {
    const TRun run = Check({"взять " + std::string(1000, 'x') + "中"}, false);
    // The excerpt holds 40 characters: the six of "взять " and 34 of the x. The size is that of
    // the whole phrase in bytes, 11 + 1000 + 3 = 1014. The character at fault lies beyond the cut
    // and is named all the same.
    EXPECT_EQ(run.Err, "veltron-cli: phrase 1 (\"взять " + std::string(34, 'x') +
                           "... (1014 bytes)\"): the character U+4E2D \"中\" is outside the Windows-1251 code page; "
                           "not analysed\n");
}

// A phrase far longer than the output's buffer is shown whole in its header, and formatted as a
// short one is.
TEST_F(CheckTest, AVeryLongPhraseIsShownWholeAndFormatted) {
    const std::string spaces(100'000, ' ');
    // The escape character between the two runs of spaces must survive as a word of its own when
    // each run is reduced to one space.
    const TRun run = Check({}, false, "взять" + spaces + "\x1B" + spaces + "книгу со стола\n");
    const auto lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], "### \"взять" + spaces + "\\x1B" + spaces + "книгу со стола\"");
    // Index 2 because the header and the "[Форматирование фразы...]" line come before it.
    EXPECT_EQ(lines[2], R"(Форматированная фраза: "взять \x1B книгу со стола")");
}

TEST_F(CheckTest, StandardInputMayStartWithAByteOrderMark) {
    // The three bytes EF BB BF are the UTF-8 byte order mark. Left in place they would become part
    // of the first word, and the verb would not be found.
    const TRun run = Check({}, true, "\xEF\xBB\xBFвзять книгу со стола\n");
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_EQ(Records(run).at(0)["phrase"], "взять книгу со стола");
}

TEST_F(CheckTest, EmptyStandardInputChecksNothing) {
    // No bytes mean no lines, so nothing is checked and nothing has failed. A lone line feed would
    // be different: it gives one empty phrase, which has no verb.
    const TRun run = Check({}, false, "");
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_THAT(run.Out, IsEmpty());
}

// A phrase that the code page cannot hold is named and skipped; the others are still checked.
TEST_F(CheckTest, PhraseOutsideTheCodePageIsNamedAndNotAnalysed) {
    const TRun run = Check({"взять книгу со стола", "взять 中", "отопри старый сундук ключом"}, true);
    // The phrase that was passed over decides the status, though the other two are recognised.
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "veltron-cli: phrase 2 (\"взять 中\"): the character U+4E2D \"中\" is outside the "
                       "Windows-1251 code page; not analysed\n");
    const auto records = Records(run);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]["phrase"], "взять книгу со стола");
    // The skipped phrase leaves no record, so the third phrase is the second record.
    EXPECT_EQ(records[1]["phrase"], "отопри старый сундук ключом");
    EXPECT_EQ(records[1]["parameters"], TJson::parse("[1]"));
}

TEST_F(CheckTest, InputLinesOutsideTheCodePageAreNamedByNumber) {
    const TRun run = Check({}, false, "взять книгу со стола\nвзять \xFF\xFE\nвзять 😀\n");
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "veltron-cli: line 2 (\"взять \\xFF\\xFE\"): not valid UTF-8 (byte 12); not analysed\n"
                       "veltron-cli: line 3 (\"взять 😀\"): the character U+1F600 \"😀\" is outside the "
                       "Windows-1251 code page; not analysed\n");
    EXPECT_EQ(Lines(run.Out).at(0), "### \"взять книгу со стола\"");
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '#'), 3); // one header only
}

TEST_F(CheckTest, FilesThatCannotBeReadEndTheCheckBeforeAnyPhrase) {
    // The first 40 bytes of the sample, so that the file ends too early.
    const std::string damaged = Write("damaged.tem", SampleTemplateBytes().substr(0, 40));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"check", "--templates", PathOf("missing.tem"), "взять книгу"},
             {"check", "--templates", templates_, "--dictionary", PathOf("missing.dic"), "взять книгу"},
             {"check", "--templates", damaged, "взять книгу"},
             {"check", "--templates", templates_, "--dictionary", Write("short.dic", std::string("abc\0", 4)), "x"}}) {
        const TRun run = RunArgs(args);
        EXPECT_EQ(run.Status, kExitFailure) << args[2];
        // No output at all shows that both files are read before the first phrase is answered.
        EXPECT_THAT(run.Out, IsEmpty()) << args[2];
        EXPECT_THAT(run.Err, ::testing::StartsWith("veltron-cli: ")) << args[2];
    }
    // No phrase is given here, and the missing file is still what gets reported.
    EXPECT_THAT(RunArgs({"check", "--templates", PathOf("missing.tem")}).Err,
                ::testing::StartsWith("veltron-cli: Cannot open file " + PathOf("missing.tem")));
}

// A command set: --templates more than once and folders of template files, each file one command
// named by its file name.
class CheckSetTest : public CheckTest {
protected:
    // A template file of one command: the verb forms and one template with one object element.
    std::string WriteCommand(const std::string& name, const std::string& verbs) const {
        // The name may contain folders, which have to exist before the file is written; creating
        // them again for the next file does no harm.
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        // The bytes after the verbs are the 00 that ends the list, one template, one element and
        // the element code 0. "ВП" is the element's text, closed by the first of the last three
        // zero bytes; the other two are an empty auxiliary text and an auxiliary count of zero.
        return Write(name, Cp1251(verbs) + std::string("\0\x01\x01\0", 4) + Cp1251("ВП") + std::string("\0\0\0", 3));
    }

    [[nodiscard]] TJson CheckSet(const std::vector<std::string>& templates, const std::string& phrase) const {
        std::vector<std::string> args{"check", "--json"};
        for (const std::string& path : templates) {
            // The option is repeated for each path, in the order given, since that order decides
            // between commands that both fit.
            args.insert(args.end(), {"--templates", path});
        }
        args.insert(args.end(), {"--dictionary", dictionary_, phrase});
        const TRun run = RunArgs(args);
        // EXPECT and not ASSERT, as the ASSERT macros can only be used in functions that return
        // void.
        EXPECT_THAT(run.Err, IsEmpty());
        return Records(run).at(0);
    }
};

TEST_F(CheckSetTest, NamesTheCommandAndTheVerbFormAsListed) {
    const std::string take = WriteCommand("set/взять.tem", "взять\r\nВозьми\r\n");
    const std::string open = WriteCommand("set/открыть.tem", "открыть\r\n");
    // The matching command is the second one given, so it must be found by its verb. The phrase
    // has "возьми" in small letters, yet the record must give the form as the file lists it,
    // "Возьми".
    const TJson taken = CheckSet({open, take}, "возьми книгу");
    EXPECT_EQ(taken["outcome"], "recognised");
    EXPECT_EQ(taken["command"], "взять");
    EXPECT_EQ(taken["verb"], "Возьми");
    EXPECT_EQ(taken["names"], TJson::parse(R"(["книга"])"));
    const TJson unknown = CheckSet({open, take}, "съесть книгу");
    EXPECT_EQ(unknown["outcome"], "unknown-verb");
    // Without a matching verb there is no command to name, so both fields are null rather than
    // empty strings.
    EXPECT_EQ(unknown["command"], nullptr);
    EXPECT_EQ(unknown["verb"], nullptr);
}

// A folder gives its *.tem files in byte order of their names (В before б, unlike the alphabet),
// and nothing else in it.
TEST_F(CheckSetTest, AFolderGivesItsTemplateFilesInByteOrder) {
    WriteCommand("folder/б.tem", "взять\r\n");
    WriteCommand("folder/a.tem", "взять\r\n");
    WriteCommand("folder/В.tem", "взять\r\n");
    Write("folder/notes.txt", "not a template file");
    WriteCommand("folder/inner/0.tem", "взять\r\n");
    WriteCommand("folder/._0.tem", "взять\r\n"); // what some systems leave beside a file
    WriteCommand("folder/.tem", "взять\r\n");
    // Every command holds the verb and recognises the phrase: the first in the set stands.
    EXPECT_EQ(CheckSet({PathOf("folder")}, "взять книгу")["command"], "a");
    EXPECT_EQ(CheckSet({PathOf("folder/б.tem"), PathOf("folder")}, "взять книгу")["command"], "б");
    EXPECT_EQ(TemplateFilesOf({PathOf("folder")}),
              (std::vector<std::string>{PathOf("folder/a.tem"), PathOf("folder/В.tem"), PathOf("folder/б.tem")}));
}

TEST_F(CheckSetTest, AFolderWithoutTemplateFilesIsAFileError) {
    // The folder exists, so the error is about its lack of template files and not about a missing
    // path.
    std::filesystem::create_directories(PathOf("empty"));
    const TRun run = RunArgs({"check", "--templates", PathOf("empty"), "взять"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "veltron-cli: Folder " + PathOf("empty") + " holds no template file (*.tem)\n");
}

} // namespace
} // namespace veltron::cli::test
