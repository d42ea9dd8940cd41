// The command line itself: help on every level and usage errors.
#include "tests/cli/cli_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veltron::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Args holds what follows the program name. Mentions are substrings that must each occur in the
// output, so their order and the text around them stay free to change.
struct THelpCase {
    std::vector<std::string> Args;
    std::vector<std::string> Mentions;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// case, so it must stay in the namespace of THelpCase.
void PrintTo(const THelpCase& help, std::ostream* os) {
    for (const auto& arg : help.Args) {
        *os << arg << ' ';
    }
}

class Help : public ::testing::TestWithParam<THelpCase> {};

TEST_P(Help, IsPrintedOnStandardOutput) {
    const TRun run = RunArgs(GetParam().Args);
    EXPECT_EQ(run.Status, kExitOk);
    // Help that was asked for is a success: it goes to the output stream and leaves the error
    // stream empty, the reverse of a usage error.
    EXPECT_THAT(run.Err, IsEmpty());
    for (const auto& mention : GetParam().Mentions) {
        EXPECT_THAT(run.Out, HasSubstr(mention));
    }
}

// "import --templates x.json --help" names no output, which is a usage error without --help (see
// the "import --templates a.json" case below). Help therefore has to win over the check for
// required options.
INSTANTIATE_TEST_SUITE_P(
    EveryLevel, Help,
    ::testing::Values(THelpCase{{"--help"}, {"Usage: veltron-cli", "check", "export", "import", "Exit status"}},
                      THelpCase{{"-h"}, {"Usage: veltron-cli"}},
                      THelpCase{{"check", "--help"},
                                {"--templates", "--dictionary", "--json", "PHRASE", "### \"PHRASE\"", "not-recognised",
                                 "Exit status: 0 when every phrase was recognised", "64 MiB", "\"template\": 2"}},
                      THelpCase{{"export", "--help"}, {"--templates", "--dictionary", "\"auxText\""}},
                      THelpCase{{"import", "--help"}, {"--templates", "--dictionary", "--output", ".tem or .dic"}},
                      THelpCase{{"import", "--templates", "x.json", "--help"}, {"--output"}},
                      THelpCase{{"forms", "--help"}, {"Word forms: OpenCorpora (opencorpora.org), CC BY-SA 3.0"}},
                      THelpCase{{"verbs", "--help"}, {"Word forms: OpenCorpora (opencorpora.org), CC BY-SA 3.0"}},
                      THelpCase{{"--version"}, {"veltron-cli 1.1.0"}}));

class UsageError : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageError, ExitsWithTwoAndAMessage) {
    const TRun run = RunArgs(GetParam());
    EXPECT_EQ(run.Status, kExitFailure);
    // Nothing may reach the output stream, so a script that reads it never takes a message for a
    // result.
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_THAT(run.Err, HasSubstr("Run with --help for more information."));
}

// The cases cover a missing or unknown command, a missing option value, a missing required option,
// an unknown option, both file kinds at once and a stray argument. In the last one the second
// --templates has no value.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"verify"}, std::vector<std::string>{"--json"},
        std::vector<std::string>{"check"}, std::vector<std::string>{"check", "--templates"},
        std::vector<std::string>{"check", "--dictionary", "a.dic", "взять"},
        std::vector<std::string>{"check", "--templates", "a.tem", "--verbose"}, std::vector<std::string>{"export"},
        std::vector<std::string>{"export", "--templates", "a.tem", "--dictionary", "a.dic"},
        std::vector<std::string>{"export", "--templates", "a.tem", "extra"},
        std::vector<std::string>{"import", "--templates", "a.json"}, std::vector<std::string>{"import", "-o", "a.tem"},
        std::vector<std::string>{"import", "--templates", "a.json", "--dictionary", "b.json", "-o", "x"},
        std::vector<std::string>{"check", "--templates", "a.tem", "--templates"}));

// A phrase that starts with a hyphen is passed after "--".
TEST(PhraseArguments, MayFollowDoubleHyphen) {
    // The path does not exist on purpose: an error about opening it shows that the arguments,
    // "-взять" included, were already accepted.
    const TRun run = RunArgs({"check", "--templates", "/nonexistent/a.tem", "--", "-взять"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_THAT(run.Err, HasSubstr("Cannot open file /nonexistent/a.tem"));
    // Usage errors end with a hint that names --help, so its absence tells a file error from a
    // parsing error.
    EXPECT_THAT(run.Err, ::testing::Not(HasSubstr("--help")));
}

} // namespace
} // namespace veltron::cli::test
