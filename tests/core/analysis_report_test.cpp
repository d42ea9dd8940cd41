// The worked example, line for line, and the bytes of the report.
#include "tests/core/core_test_support.h"
#include "tests/support/worked_example_report.h"

#include <gtest/gtest.h>

namespace veltron {
namespace {

using test::Analyse;
using test::TExampleModel;

TEST(AnalysisReport, WorkedExampleLineForLine) {
    TExampleModel model;
    const auto run = Analyse(worked_example::kPhrase, model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    const auto expected = worked_example::ReportLines();
    ASSERT_EQ(expected.size(), 37u);
    ASSERT_EQ(run.Lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.Lines[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
}

TEST(AnalysisReport, WorkedExampleWithTheOtherVerbForm) {
    TExampleModel model;
    const auto run = Analyse("ОТОПРИ старый сундук", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    ASSERT_EQ(run.Lines.size(), 37u);
    EXPECT_EQ(run.Lines[1], "Форматированная фраза: \"отопри старый сундук\"");
    EXPECT_EQ(run.Lines[3], "Глагол: \"отопри\"");
}

// The expected bytes are written out in hex, independent of the code-page conversion.
TEST(AnalysisReport, LinesAreWindows1251Bytes) {
    TExampleModel model;
    const auto run = Analyse("открыть старый сундук", model.Command, model.Items);
    ASSERT_EQ(run.Raw.size(), 37u);
    EXPECT_EQ(run.Raw[10], "\xCF\xF0\xE5\xF4\xE8\xEA\xF1 \xED\xE0\xE9\xE4\xE5\xED \xF3 "
                           "\xEE\xE1\xFA\xE5\xEA\xF2\xE0 \xB9"
                           "1");
    EXPECT_EQ(run.Raw[31], "\xC0\xED\xE0\xEB\xE8\xE7 \xE7\xE0\xE2\xE5\xF0\xF8\xB8\xED");
    EXPECT_EQ(run.Raw[19], "[\xCF\xEE\xE8\xF1\xEA \xF1\xEB\xE5\xE4\xF3\xFE\xF8\xE5\xE3\xEE "
                           "\xF8\xE0\xE1\xEB\xEE\xED\xE0...]");
}

} // namespace
} // namespace veltron
