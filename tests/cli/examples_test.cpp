// The sample vocabulary in examples/: the binary files are what import makes of the JSON, and the
// phrases of the README are recognised.
#include "cli/json_model.h"
#include "tests/cli/cli_test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veltron::cli::test {
namespace {

const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;

class ExamplesTest : public TScratchTest {
protected:
    static std::string Example(const std::string& name) {
        return ::veltron::test::Utf8(kExamples / ::veltron::test::FromUtf8(name));
    }
};

// One template file per command, over the one dictionary.
const std::vector<std::string> kCommands = {"взять", "открыть", "положить"};

TEST_F(ExamplesTest, BinaryFilesAreWhatImportMakesOfTheJson) {
    for (const std::string& command : kCommands) {
        ASSERT_EQ(
            RunArgs({"import", "--templates", Example(command + ".templates.json"), "-o", PathOf(command)}).Status,
            kExitOk);
        EXPECT_EQ(ReadBytes(PathOf(command + ".tem")), ReadBytes(Example(command + ".tem"))) << command;
    }
    ASSERT_EQ(RunArgs({"import", "--dictionary", Example("veltron.dictionary.json"), "-o", PathOf("veltron")}).Status,
              kExitOk);
    EXPECT_EQ(ReadBytes(PathOf("veltron.dic")), ReadBytes(Example("veltron.dic")));
}

TEST_F(ExamplesTest, JsonFilesAreWhatExportMakesOfTheBinaryFiles) {
    for (const std::string& command : kCommands) {
        EXPECT_EQ(RunArgs({"export", "--templates", Example(command + ".tem")}).Out,
                  ReadBytes(Example(command + ".templates.json")))
            << command;
    }
    EXPECT_EQ(RunArgs({"export", "--dictionary", Example("veltron.dic")}).Out,
              ReadBytes(Example("veltron.dictionary.json")));
}

// The folder holds the command set and nothing else: its template files are the commands.
TEST_F(ExamplesTest, TheFolderHoldsOneTemplateFilePerCommand) {
    std::vector<std::string> templateFiles;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".tem") {
            templateFiles.push_back(entry.path().stem().string());
        }
    }
    std::ranges::sort(templateFiles);
    EXPECT_EQ(templateFiles, kCommands);
}

struct TExamplePhrase {
    std::string Phrase;
    std::string Outcome;
    std::vector<std::size_t> Parameters;
    std::optional<std::size_t> Template; // the one that consumed the phrase
    std::vector<std::size_t> Objects;    // that template's objects
    std::vector<std::string> Names;      // and their names
    std::optional<std::string> Command;  // the command that stood
    std::optional<std::string> Verb;     // its verb form that the phrase began with
};

void PrintTo(const TExamplePhrase& phrase, std::ostream* os) {
    *os << '"' << phrase.Phrase << '"';
}

class ExamplePhrase : public ExamplesTest, public ::testing::WithParamInterface<TExamplePhrase> {};

// Objects: 0 ключ, 1 старый сундук, 2 синий мяч, 3 книга, 4 стол, 5 отмычка.
TEST_P(ExamplePhrase, EndsAsTheReadmeSays) {
    const TRun run = RunArgs({"check", "--templates", kExamples.string(), "--dictionary", Example("veltron.dic"),
                              "--json", GetParam().Phrase});
    ASSERT_EQ(run.Status, GetParam().Outcome == "recognised" ? kExitOk : kExitNotRecognised) << run.Err;
    const TJson record = TJson::parse(run.Out);
    EXPECT_EQ(record["outcome"], GetParam().Outcome);
    EXPECT_EQ(record["parameters"].get<std::vector<std::size_t>>(), GetParam().Parameters);
    EXPECT_EQ(record["template"], GetParam().Template ? TJson(*GetParam().Template) : TJson(nullptr));
    EXPECT_EQ(record["objects"].get<std::vector<std::size_t>>(), GetParam().Objects);
    EXPECT_EQ(record["names"].get<std::vector<std::string>>(), GetParam().Names);
    EXPECT_EQ(record["command"], GetParam().Command ? TJson(*GetParam().Command) : TJson(nullptr));
    EXPECT_EQ(record["verb"], GetParam().Verb ? TJson(*GetParam().Verb) : TJson(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Readme, ExamplePhrase,
    ::testing::Values(
        TExamplePhrase{
            "Открыть  старый сундук ", "recognised", {1, 1}, 1, {1}, {"старый сундук"}, "открыть", "открыть"},
        TExamplePhrase{
            "отопри старый сундук ключом", "recognised", {1}, 0, {1}, {"старый сундук"}, "открыть", "отопри"},
        TExamplePhrase{"взять книгу со стола", "recognised", {3, 3, 4}, 1, {3, 4}, {"книга", "стол"}, "взять", "взять"},
        TExamplePhrase{"возьми синий мяч", "recognised", {2}, 0, {2}, {"синий мяч"}, "взять", "возьми"},
        TExamplePhrase{
            "положи книгу на стол", "recognised", {3, 4}, 0, {3, 4}, {"книга", "стол"}, "положить", "положи"},
        TExamplePhrase{"открой сундук отмычкой",
                       "recognised",
                       {1, 1, 1, 5},
                       2,
                       {1, 5},
                       {"старый сундук", "отмычка"},
                       "открыть",
                       "открой"},
        TExamplePhrase{"открыть старый сундук старым ключом",
                       "invalid-combination",
                       {1, 1, 1},
                       std::nullopt,
                       {},
                       {},
                       "открыть",
                       "открыть"},
        TExamplePhrase{"взять меч", "unknown-word", {}, std::nullopt, {}, {}, "взять", "взять"},
        TExamplePhrase{
            "открыть сундук ключом ключом", "not-recognised", {1, 1, 1, 0}, std::nullopt, {}, {}, "открыть", "открыть"},
        TExamplePhrase{"съесть книгу", "unknown-verb", {}, std::nullopt, {}, {}, std::nullopt, std::nullopt}));

} // namespace
} // namespace veltron::cli::test
