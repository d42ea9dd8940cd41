#include "tests/cli/cli_test_support.h"

#include <gtest/gtest.h>

namespace veltron::cli::test {
namespace {

TEST(VerbsCommand, PrintsOneJsonLinePerVerbWithItsAlternatives) {
    const TRun run = RunArgs({"verbs", "--json", "взять", "разрезать"});
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], R"({"infinitive":"взять","imperative":"возьми","imperativePlural":"возьмите","first":"возьму",)"
                        R"("inclusive":"возьмём","forms":["взять","возьми","возьмите","возьму","возьмём"],)"
                        R"("perfective":true,"guessed":false,"alternatives":[]})");
    EXPECT_NE(lines[1].find(R"("imperative":"разрежь")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(R"("alternatives":[{"infinitive":"разрезать","imperative":"разрезай",)"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(R"("inclusive":null)"), std::string::npos) << lines[1];
}

TEST(VerbsCommand, PrintsAReadableLineAndKeepsYoUnlessAsked) {
    EXPECT_EQ(Lines(RunArgs({"verbs", "одеться"}).Out),
              (std::vector<std::string>{"одеться: оденься, оденьтесь, оденусь, оденемся (perfective)"}));
    EXPECT_EQ(Lines(RunArgs({"verbs", "--no-yo", "взять"}).Out),
              (std::vector<std::string>{"взять: возьми, возьмите, возьму, возьмем (perfective)"}));
    EXPECT_EQ(Lines(RunArgs({"verbs", "--keep-yo", "взять"}).Out),
              (std::vector<std::string>{"взять: возьми, возьмите, возьму, возьмём (perfective)"}));
}

TEST(VerbsCommand, ExitStatusTellsFoundGuessedAndRefused) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
    };
    const std::vector<TCase> cases = {
        {{"verbs", "взять", "открыть"}, kExitOk},
        {{"verbs", "взять", "прошмыгнуться"}, 1},
        {{"verbs", "прошмыгнуться", "стол"}, kExitFailure},
        {{"verbs", "взять книгу"}, kExitFailure},
        {{"verbs", ""}, kExitFailure},
        {{"verbs", "中"}, kExitFailure},
        {{"verbs", "--keep-yo", "--no-yo", "взять"}, kExitFailure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunArgs(c.Args).Status, c.Status) << c.Args.back();
    }
}

TEST(VerbsCommand, ReadsStandardInputAndNamesARefusedLine) {
    const TRun run = RunArgs({"verbs"}, "взять\r\r\n\nстол\nоткрыть\n");
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{
                                  "взять: возьми, возьмите, возьму, возьмём (perfective)",
                                  "открыть: открой, откройте, открою, откроем (perfective)",
                              }));
    EXPECT_EQ(Lines(run.Err), (std::vector<std::string>{
                                  "veltron-cli: line 3 (\"стол\"): not an infinitive (it ends in -ть, -ти or -чь, "
                                  "with -ся or -сь after them); refused",
                              }));
}

} // namespace
} // namespace veltron::cli::test
