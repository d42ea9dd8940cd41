// A phrase as players type it: the line end dropped, and the lenient reading of blanks and marks.
#include "core/typed_input.h"
#include "core_test_support.h"

#include <gtest/gtest.h>

namespace veltron::test {
namespace {

TEST(WithoutLineEnd, DropsEveryCarriageReturnAndLineFeedAtTheEndOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"взять ключ\n", "взять ключ"},
        {"взять ключ\r\n", "взять ключ"},
        {"взять ключ\r", "взять ключ"},
        {"взять ключ\n\n\r\n", "взять ключ"},
        {"взять\nключ", "взять\nключ"},
        {"\r\n", ""},
        {"", ""},
        {"взять ключ \n", "взять ключ "},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(WithoutLineEnd(typed), expected) << typed;
    }
}

std::string Read(std::string_view utf8, TInputReading reading) {
    std::string read = "left from before";
    ReadPhrase(W(utf8), reading, read);
    return Cp1251ToUtf8(read);
}

TEST(ReadPhrase, LenientTakesBlanksForSpacesAndDropsMarksAroundWords) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"взять\tключ", "взять ключ"},
        {"взять\u00A0ключ", "взять ключ"},
        {"взять ключ.", "взять ключ"},
        {"Взять ключ!", "Взять ключ"},
        {"взять, ключ?", "взять ключ"},
        {"взять «ключ»", "взять ключ"},
        {"взять \"ключ\";", "взять ключ"},
        {"взять 'ключ':", "взять ключ"},
        {"взять «ключ»!..", "взять ключ"},
        {"взять ... ключ", "взять  ключ"},  // a word of marks alone leaves its spaces
        {"взять к.л,ю!ч", "взять к.л,ю!ч"}, // inside a word the marks stay
        {"взять ключ-отмычку", "взять ключ-отмычку"},
        {"взять (ключ)", "взять (ключ)"}, // other marks stay
        {"\t взять ключ\t", "  взять ключ "},
        {"", ""},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(Read(typed, TInputReading::Lenient), expected) << typed;
    }
}

TEST(ReadPhrase, AsTypedCopiesThePhraseUnchanged) {
    EXPECT_EQ(Read("взять\t«ключ»!", TInputReading::AsTyped), "взять\t«ключ»!");
}

TEST(ReadPhrase, ALenientPhraseIsRecognisedAsTheCleanOne) {
    TExampleModel model;
    const std::string_view phrases[] = {
        "Открыть\tстарый сундук.",    "открыть «старый сундук»!", "открыть\u00A0\u00A0старый\tсундук",
        "открыть \"старый\" сундук?", "открыть, старый сундук\t",
    };
    for (const std::string_view phrase : phrases) {
        std::string read;
        ReadPhrase(W(phrase), TInputReading::Lenient, read);
        EXPECT_EQ(AnalyseReadOnly(read, model.Command, model.Items).Outcome, TOutcome::Recognised) << phrase;
        EXPECT_NE(AnalyseReadOnly(W(phrase), model.Command, model.Items).Outcome, TOutcome::Recognised) << phrase;
    }
}

} // namespace
} // namespace veltron::test
