// The lines of an input stream and their limit, which counts a line without its line end.
#include "cli/input_lines.h"

#include <gtest/gtest.h>
#include <sstream>

namespace veltron::cli {
namespace {

constexpr std::size_t kLimit = 8;

struct TLinesCase {
    std::string Name;
    std::string Input;
    std::vector<std::string> Lines; // "<too long>" for a refused line
};

void PrintTo(const TLinesCase& c, std::ostream* os) {
    *os << c.Name;
}

class InputLines : public testing::TestWithParam<TLinesCase> {};

TEST_P(InputLines, GivesEachLineOrRefusesItPastTheLimit) {
    std::istringstream in(GetParam().Input);
    TInputLines lines(in, kLimit, [] { return true; });
    std::vector<std::string> seen;
    std::string line;
    for (TInputLines::TResult result = lines.Next(line); result != TInputLines::TResult::End;
         result = lines.Next(line)) {
        seen.push_back(result == TInputLines::TResult::TooLong ? "<too long>" : line);
    }
    EXPECT_EQ(seen, GetParam().Lines);
}

const std::string kFull(kLimit, 'a');

INSTANTIATE_TEST_SUITE_P(
    Limits, InputLines,
    testing::Values(TLinesCase{"FullLineWithLf", kFull + "\nb", {kFull, "b"}},
                    TLinesCase{"FullLineWithCrLf", kFull + "\r\nb", {kFull, "b"}},
                    TLinesCase{"FullLineWithCrCrLf", kFull + "\r\r\nb", {kFull, "b"}},
                    TLinesCase{"FullLineWithCrAtTheEnd", kFull + "\r", {kFull}},
                    TLinesCase{"OneByteOver", kFull + "b\r\nc", {"<too long>", "c"}},
                    TLinesCase{"ACrInsideTheLineCounts", kFull + "\rb\nc", {"<too long>", "c"}},
                    // CRs past the limit are counted off, not held, across the reader's chunks.
                    TLinesCase{"ManyCrsThenLf", kFull + std::string(200'000, '\r') + "\nb", {kFull, "b"}},
                    TLinesCase{"ManyCrsThenAByte", kFull + std::string(200'000, '\r') + "x\nb", {"<too long>", "b"}},
                    TLinesCase{"ShortLinesWithCrLf", "a\r\nb\r\n", {"a", "b"}}));

} // namespace
} // namespace veltron::cli
