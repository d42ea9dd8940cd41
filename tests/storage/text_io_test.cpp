#include "storage/storage_error.h"
#include "storage/text_io.h"
#include "tests/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <optional>

namespace veltron {
namespace {

using test::Hex;

TEST(WriteText, AppendsTheBytesAndOneZero) {
    std::string out = "x";
    WriteText(out, Hex("E2 E7 FF"));
    WriteText(out, "");
    EXPECT_EQ(out, "x" + Hex("E2 E7 FF 00 00"));
}

struct TReadTextCase {
    const char* Name;
    std::string Bytes;
    std::optional<std::string> Text; // empty: the file ends before the text does
    std::size_t Position = 0;        // where the reader stands afterwards
};

class ReadTextRules : public testing::TestWithParam<TReadTextCase> {};

TEST_P(ReadTextRules, ReadsOneTextAndStopsWhereTheRulesSay) {
    const TReadTextCase& c = GetParam();
    TByteReader in(c.Bytes);
    if (!c.Text) {
        EXPECT_THROW(ReadText(in), TStorageError);
        return;
    }
    EXPECT_EQ(ReadText(in), *c.Text);
    EXPECT_EQ(in.Position(), c.Position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTextRules,
    testing::Values(TReadTextCase{"EndsAtItsZero", Hex("41 42 00 43 44"), Hex("41 42"), 3},
                    TReadTextCase{"ZeroAloneIsTheEmptyText", Hex("00 41 42"), "", 1},
                    TReadTextCase{"LastByteLeftUnreadWhenOnlyItRemains", Hex("41 42 43"), Hex("41 42"), 2},
                    TReadTextCase{"FinalZeroLeftUnread", Hex("41 00"), Hex("41"), 1},
                    TReadTextCase{"ZeroJustBeforeTheLastByte", Hex("41 00 42"), Hex("41"), 2},
                    TReadTextCase{"OneZeroLeft", Hex("00"), "", 1},
                    TReadTextCase{"OneOtherByteLeft", Hex("41"), std::nullopt},
                    TReadTextCase{"NothingLeft", "", std::nullopt},
                    TReadTextCase{"LongTextWithoutZero", std::string(1000, 'a'), std::string(999, 'a'), 999}),
    [](const testing::TestParamInfo<TReadTextCase>& info) { return std::string(info.param.Name); });

TEST(ReadText, ContinuesFromTheReadersPosition) {
    const std::string bytes = Hex("41 00 42 43 00 44 45");
    TByteReader in(bytes);
    EXPECT_EQ(ReadText(in), "A");
    EXPECT_EQ(ReadText(in), "BC");
    EXPECT_EQ(ReadText(in), "D");
    EXPECT_EQ(in.Remaining(), 1U);
}

TEST(ByteReader, ReadsBytesInOrderAndRefusesToReadPastTheEnd) {
    const std::string bytes = Hex("01 FF");
    TByteReader in(bytes);
    EXPECT_EQ(in.ReadByte(), 0x01);
    EXPECT_EQ(in.ReadByte(), 0xFF);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_THROW(in.ReadByte(), TStorageError);
}

} // namespace
} // namespace veltron
