// lint: findings as text and as JSON lines, and the exit statuses.
#include "cli/json_model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "tests/cli/cli_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veltron::cli::test {
namespace {

// Each test starts from a vocabulary with exactly two warnings, one about a verb form and one
// about an object, so the expected counts and line numbers below depend on it. Tests that need
// other files write their own beside it.
class LintCommandTest : public TScratchTest {
protected:
    // Verb forms «взять», «Взять» (a duplicate); template 0: ВП; objects «ключ» and «ключ» again.
    void SetUp() override {
        // This override replaces the base's SetUp, so the base's has to be called by hand, and
        // before Write is used.
        TScratchTest::SetUp();
        TTemplate tmpl;
        tmpl.Elements = {{kObjectElement, Cp1251("ВП")}};
        // The file's name matters: "traps" is the command name that the JSON findings give. The
        // two verb forms differ in the case of one letter, which lint treats as a repeat.
        templates_ = Write("traps.tem", SerializeTemplateFile({Cp1251("взять"), Cp1251("Взять")}, {tmpl}));
        TItemList items;
        TItem key{};
        key[kMainStemSlot] = Cp1251("ключ");
        // Two equal objects give one finding, named at the later object, number 1, with number 0
        // as the other.
        items.Assign({key, key});
        dictionary_ = Write("traps.dic", SerializeDictionaryFile(items));
    }

    // The extra arguments go after the file options, so Lint({"--json"}) checks the same files in
    // the other format.
    [[nodiscard]] TRun Lint(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"lint", "--templates", templates_, "--dictionary", dictionary_};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunArgs(args);
    }

    std::string templates_;
    std::string dictionary_;
};

// Warnings alone are enough for status 1. Numbers in the messages count from 0, so №1 is the
// second verb form. Only the start of each message is compared, which leaves its explanation free
// to change.
TEST_F(LintCommandTest, TextNamesSeverityCodeAndMessageThenCounts) {
    const TRun run = Lint();
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3U) << run.Out;
    EXPECT_TRUE(lines[0].starts_with("warning duplicate-verb: Глагол №1 «Взять» повторяет глагол №0")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("warning same-name: Объект №1: имя «ключ» (ВП)")) << lines[1];
    EXPECT_EQ(lines[2], "0 errors, 2 warnings");
    EXPECT_EQ(run.Err, "");
}

TEST_F(LintCommandTest, JsonGivesOneObjectPerFindingWithTheFieldsThatApply) {
    const TRun run = Lint({"--json"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    // There is no line of counts in this format, so two findings are two lines where the text has
    // three.
    ASSERT_EQ(lines.size(), 2U) << run.Out;
    TJson verb = TJson::parse(lines[0]);
    TJson form = TJson::parse(lines[1]);
    EXPECT_TRUE(verb["message"].get<std::string>().starts_with("Глагол №1 «Взять»"));
    EXPECT_TRUE(form["message"].get<std::string>().starts_with("Объект №1"));
    // The message is prose and its start is checked above; with it removed, the rest can be
    // compared whole. That also proves which fields are absent: the object's finding has no
    // "command", and the verb's has no "object" or "case".
    verb.erase("message");
    form.erase("message");
    EXPECT_EQ(verb, TJson::parse(
                        R"({"code":"duplicate-verb","severity":"warning","command":"traps","verb":1,"word":"Взять"})"));
    EXPECT_EQ(form, TJson::parse(R"({"code":"same-name","severity":"warning","object":1,"other":0,
                                     "case":"ВП","word":"ключ"})"));
}

// The warning about the repeated verb form stays and comes first, so findings are not sorted by
// severity. The warning about equal names goes away with the objects. The counts line uses the
// singular for one: "1 error, 1 warning".
TEST_F(LintCommandTest, ErrorsAreCountedApart) {
    // Without the dictionary no object has a form in the accusative.
    const TRun run = RunArgs({"lint", "--templates", templates_});
    EXPECT_EQ(run.Status, 1);
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3U) << run.Out;
    EXPECT_TRUE(lines[1].starts_with("error case-without-objects: Шаблон №0, элемент №0:")) << lines[1];
    EXPECT_EQ(lines[2], "1 error, 1 warning");
}

// Here --templates gets a folder instead of a file. With nothing found, the text format still
// prints its counts, while --json prints nothing at all.
TEST_F(LintCommandTest, ACleanVocabularyExitsWithZero) {
    const std::string examples = VELTRON_EXAMPLES_DIR;
    const TRun run = RunArgs({"lint", "--templates", examples, "--dictionary", examples + "/veltron.dic"});
    EXPECT_EQ(run.Status, kExitOk) << run.Out;
    EXPECT_EQ(run.Out, "0 errors, 0 warnings\n");
    EXPECT_EQ(RunArgs({"lint", "--templates", examples, "--dictionary", examples + "/veltron.dic", "--json"}).Out, "");
}

// A run that could not check anything has a status of its own, apart from the 1 for findings, so a
// script can tell the two. The last case gives no --templates, which is a usage error even with a
// good dictionary.
TEST_F(LintCommandTest, FileAndUsageErrorsExitWithTwo) {
    const TRun missing = RunArgs({"lint", "--templates", PathOf("none.tem")});
    EXPECT_EQ(missing.Status, kExitFailure);
    EXPECT_TRUE(missing.Err.starts_with("veltron-cli: Cannot open file " + PathOf("none.tem"))) << missing.Err;
    EXPECT_EQ(missing.Out, "");
    // The length 3 is needed: built from the literal alone, the string would end at its first zero
    // byte and the file would be empty.
    const TRun damaged = RunArgs({"lint", "--templates", Write("cut.tem", std::string("\0\1\2", 3))});
    EXPECT_EQ(damaged.Status, kExitFailure);
    EXPECT_NE(damaged.Err, "");
    EXPECT_EQ(RunArgs({"lint", "--dictionary", dictionary_}).Status, kExitFailure);
}

// Forms and constants reach a terminal with their control characters shown as \xNN, as check
// shows them; the JSON lines escape them as JSON does.
TEST_F(LintCommandTest, ControlCharactersInFormsAndConstantsAreShownEscaped) {
    TTemplate tmpl;
    tmpl.Elements = {{kObjectElement, Cp1251("ВП")}, {kConstantElement, "A\x1B[2J\x07"}};
    const std::string templates = Write("hostile.tem", SerializeTemplateFile({Cp1251("взять")}, {tmpl}));
    TItemList items;
    TItem bell{};
    bell[kMainStemSlot] = "B\x07\x01";
    items.Assign({bell});
    const std::string dictionary = Write("hostile.dic", SerializeDictionaryFile(items));
    const TRun run = RunArgs({"lint", "--templates", templates, "--dictionary", dictionary});
    EXPECT_EQ(run.Status, 1);
    // The line feed is not in this list, since the output itself uses it to end lines.
    for (const char control : {'\x1B', '\x07', '\x01'}) {
        EXPECT_EQ(run.Out.find(control), std::string::npos) << run.Out;
    }
    // The raw string holds a backslash, an x and two digits as visible characters, which is the
    // form the terminal gets.
    EXPECT_NE(run.Out.find(R"(«B\x07\x01»)"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(R"(«A\x1B[2J\x07»)"), std::string::npos) << run.Out;
    const TRun json = RunArgs({"lint", "--templates", templates, "--dictionary", dictionary, "--json"});
    EXPECT_EQ(json.Out.find('\x1B'), std::string::npos) << json.Out;
    // Parsing undoes the JSON escapes, so the word comes back with its real control bytes and
    // nothing is lost in this format.
    EXPECT_EQ(TJson::parse(Lines(json.Out).back())["word"], "A\x1B[2J\x07");
}

TEST_F(LintCommandTest, APrefixThatIsAnotherObjectsLoneNameIsAWarning) {
    TTemplate tmpl;
    tmpl.Elements = {{kObjectElement, Cp1251("ВП")}};
    const std::string templates = Write("white.tem", SerializeTemplateFile({Cp1251("взять")}, {tmpl}));
    TItemList items;
    TItem horse{};
    horse[kPrefixStemSlot] = Cp1251("бел");
    // Slot 4 after the prefix stem is the accusative ending, so the prefix reads «бел» + «ый» =
    // «белый» in ВП, the one case that the template asks for. The second object has no prefix and
    // no endings, so its whole name in that case is «белый» too.
    horse[kPrefixStemSlot + 4] = Cp1251("ый");
    horse[kMainStemSlot] = Cp1251("конь");
    TItem white{};
    white[kMainStemSlot] = Cp1251("белый");
    items.Assign({horse, white});
    const std::string dictionary = Write("white.dic", SerializeDictionaryFile(items));
    const TRun run = RunArgs({"lint", "--templates", templates, "--dictionary", dictionary, "--json"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    // One finding is expected: the full names «белый конь» and «белый» differ, so same-name must
    // not appear beside it. It is named at the object with the lone name, number 1, and "other" is
    // the one with the prefix.
    ASSERT_EQ(lines.size(), 1U) << run.Out;
    TJson finding = TJson::parse(lines[0]);
    EXPECT_TRUE(finding["message"].get<std::string>().starts_with("Объект №1: основная форма «белый» (ВП)"))
        << finding["message"];
    finding.erase("message");
    EXPECT_EQ(finding, TJson::parse(R"({"code":"prefix-is-lone-name","severity":"warning","object":1,"other":0,
                                        "case":"ВП","word":"белый"})"));
}

// Two template files are two commands: a verb form of both is named at the later one, and each
// message about a command begins with its name.
TEST_F(LintCommandTest, ASetNamesAVerbFormOfTwoCommands) {
    TTemplate tmpl;
    tmpl.Elements = {{kObjectElement, Cp1251("ВП")}};
    std::filesystem::create_directories(PathOf("set"));
    // The commands take their names from these files. In UTF-8 «в» begins with the byte D0 and «с»
    // with D1, so byte order puts «взять» first, the same order as the options below; the last
    // comparison relies on that.
    const std::string take = Write("set/взять.tem", SerializeTemplateFile({Cp1251("взять"), Cp1251("брать")}, {tmpl}));
    const std::string grab =
        Write("set/схватить.tem", SerializeTemplateFile({Cp1251("схватить"), Cp1251("Взять")}, {tmpl}));
    TItemList items;
    TItem key{};
    key[kMainStemSlot] = Cp1251("ключ");
    items.Assign({key});
    const std::string dictionary = Write("one.dic", SerializeDictionaryFile(items));
    // The order of the --templates options decides which command is the earlier one, and so where
    // the shared verb form is reported.
    const TRun run = RunArgs({"lint", "--templates", take, "--templates", grab, "--dictionary", dictionary});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2U) << run.Out;
    EXPECT_TRUE(lines[0].starts_with("warning verb-in-two-commands: Команда «схватить»: Глагол №1 «Взять» есть и в "
                                     "команде «взять»"))
        << lines[0];
    // The message must also say what the order means: the later command gets this verb form just
    // when the earlier one does not recognise the input.
    EXPECT_NE(lines[0].find("только когда команда «взять» её не распознаёт"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "0 errors, 1 warning");

    const TRun json = RunArgs({"lint", "--templates", take, "--templates", grab, "--dictionary", dictionary, "--json"});
    TJson finding = TJson::parse(Lines(json.Out).at(0));
    finding.erase("message");
    // "verb" counts within the command's own file, so 1 is the second form of «схватить», and
    // "otherCommand" names the earlier command.
    EXPECT_EQ(finding, TJson::parse(R"({"code":"verb-in-two-commands","severity":"warning","command":"схватить",
                                        "otherCommand":"взять","verb":1,"word":"Взять"})"));
    // A folder is its template files in byte order of their names: the same set.
    EXPECT_EQ(RunArgs({"lint", "--templates", PathOf("set"), "--dictionary", dictionary}).Out, run.Out);
}

} // namespace
} // namespace veltron::cli::test
