// The sample vocabulary in examples/: the binary files are what import makes of the JSON, and the
// phrases of the README are recognised.
#include "cli/json_model.h"
#include "tests/cli/cli_test_support.h"

#include <gtest/gtest.h>
#include <optional>

namespace veltron::cli::test {
namespace {

const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;

class ExamplesTest : public TScratchTest {
protected:
    static std::string Example(const std::string& name) { return (kExamples / name).string(); }
};

TEST_F(ExamplesTest, BinaryFilesAreWhatImportMakesOfTheJson) {
    ASSERT_EQ(RunArgs({"import", "--templates", Example("veltron.templates.json"), "-o", PathOf("veltron")}).Status,
              kExitOk);
    ASSERT_EQ(RunArgs({"import", "--dictionary", Example("veltron.dictionary.json"), "-o", PathOf("veltron")}).Status,
              kExitOk);
    EXPECT_EQ(ReadBytes(PathOf("veltron.tem")), ReadBytes(Example("veltron.tem")));
    EXPECT_EQ(ReadBytes(PathOf("veltron.dic")), ReadBytes(Example("veltron.dic")));
}

TEST_F(ExamplesTest, JsonFilesAreWhatExportMakesOfTheBinaryFiles) {
    EXPECT_EQ(RunArgs({"export", "--templates", Example("veltron.tem")}).Out,
              ReadBytes(Example("veltron.templates.json")));
    EXPECT_EQ(RunArgs({"export", "--dictionary", Example("veltron.dic")}).Out,
              ReadBytes(Example("veltron.dictionary.json")));
}

struct TExamplePhrase {
    std::string Phrase;
    std::string Outcome;
    std::vector<std::size_t> Parameters;
    std::optional<std::size_t> Template; // the one that consumed the phrase
    std::vector<std::size_t> Objects;    // that template's objects
};

void PrintTo(const TExamplePhrase& phrase, std::ostream* os) {
    *os << '"' << phrase.Phrase << '"';
}

class ExamplePhrase : public ExamplesTest, public ::testing::WithParamInterface<TExamplePhrase> {};

// Objects: 0 ключ, 1 старый сундук, 2 синий мяч, 3 книга, 4 стол, 5 отмычка.
TEST_P(ExamplePhrase, EndsAsTheReadmeSays) {
    const TRun run = RunArgs({"check", "--templates", Example("veltron.tem"), "--dictionary", Example("veltron.dic"),
                              "--json", GetParam().Phrase});
    ASSERT_EQ(run.Status, GetParam().Outcome == "recognised" ? kExitOk : kExitNotRecognised) << run.Err;
    const TJson record = TJson::parse(run.Out);
    EXPECT_EQ(record["outcome"], GetParam().Outcome);
    EXPECT_EQ(record["parameters"].get<std::vector<std::size_t>>(), GetParam().Parameters);
    EXPECT_EQ(record["template"], GetParam().Template ? TJson(*GetParam().Template) : TJson(nullptr));
    EXPECT_EQ(record["objects"].get<std::vector<std::size_t>>(), GetParam().Objects);
}

INSTANTIATE_TEST_SUITE_P(
    Readme, ExamplePhrase,
    ::testing::Values(
        TExamplePhrase{"Открыть  старый сундук ", "recognised", {1, 1}, 1, {1}},
        TExamplePhrase{"отопри старый сундук ключом", "recognised", {1}, 0, {1}},
        TExamplePhrase{"взять книгу со стола", "recognised", {3, 3, 3, 4}, 2, {3, 4}},
        TExamplePhrase{"возьми синий мяч", "recognised", {2, 2}, 1, {2}},
        TExamplePhrase{"положи книгу на стол", "recognised", {3, 3, 3, 3, 4}, 3, {3, 4}},
        TExamplePhrase{"открой сундук отмычкой", "recognised", {1, 1, 1, 1, 1, 5}, 4, {1, 5}},
        TExamplePhrase{"открыть старый сундук старым ключом", "invalid-combination", {1, 1, 1, 1, 1}, std::nullopt, {}},
        TExamplePhrase{"взять меч", "unknown-word", {}, std::nullopt, {}},
        TExamplePhrase{"открыть сундук ключом ключом", "not-recognised", {1, 1, 1, 1, 1, 0}, std::nullopt, {}}));

} // namespace
} // namespace veltron::cli::test
