// A result's texts (report lines, names, words) are spelled in UTF-8 only when one is first read:
// whatever the order and the moment of the reads, they are what the check command prints, and a
// text once handed out stays as it was while the result lives.
#include "cli/json_model.h"
#include "tests/lib/lib_test_support.h"
#include "tests/support/start_gate.h"
#include "veltron/veltron.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace veltron::lib::test {
namespace {

struct TClose {
    void operator()(veltron_recogniser* r) const { veltron_close(r); }
};
struct TFree {
    void operator()(veltron_result* result) const { veltron_result_free(result); }
};
using TCRecogniser = std::unique_ptr<veltron_recogniser, TClose>;
using TCResult = std::unique_ptr<veltron_result, TFree>;

TCRecogniser OpenExamples() {
    return TCRecogniser(veltron_open(kTemplates.c_str(), kDictionary.c_str(), nullptr));
}

TCResult Recognised(const veltron_recogniser* r, const std::string& phrase, unsigned flags = VELTRON_WITH_REPORT) {
    veltron_result* result = nullptr;
    EXPECT_EQ(veltron_recognise_n(r, phrase.data(), phrase.size(), flags, &result), VELTRON_OK) << phrase;
    return TCResult(result);
}

std::string TextOf(const char* text) {
    return text == nullptr ? std::string("NULL") : std::string(text);
}

// The report's lines read last to first, given back in their order.
std::vector<std::string> LinesBackwards(const veltron_result* result) {
    std::vector<std::string> lines(veltron_result_report_line_count(result));
    for (std::size_t i = lines.size(); i-- > 0;) {
        lines[i] = TextOf(veltron_result_report_line(result, i));
    }
    return lines;
}

std::vector<std::string> Lines(const veltron_result* result) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < veltron_result_report_line_count(result); ++i) {
        lines.push_back(TextOf(veltron_result_report_line(result, i)));
    }
    return lines;
}

std::vector<std::string> Names(const veltron_result* result) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < veltron_result_object_count(result); ++i) {
        names.push_back(TextOf(veltron_result_object_name(result, i)));
    }
    return names;
}

// A recognised one, one failed on a combination, an unknown word, no verb, words left over; one of
// many words, and one over 64 KiB (whose result is not kept for the thread's next phrase).
const std::vector<std::string>& Phrases() {
    static const std::vector<std::string> phrases = [] {
        std::vector<std::string> made = {"взять книгу со стола", "открыть старый сундук старым ключом", "Взять  клюс",
                                         "", "открыть сундук ключом ключом"};
        std::string many = "взять";
        for (int i = 0; i < 500; ++i) {
            many += " книгу";
        }
        made.push_back(many);
        std::string longWord;
        while (longWord.size() <= (std::size_t{64} << 10U)) {
            longWord += "я";
        }
        made.push_back("взять " + longWord);
        return made;
    }();
    return phrases;
}

class ReportReadLate : public ::testing::TestWithParam<std::string> {};

TEST_P(ReportReadLate, IsTheCheckCommandsReportInAnyOrderAndEveryTime) {
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    const TCResult result = Recognised(r.get(), GetParam());
    const std::vector<std::string> expected = CliReport(GetParam());
    ASSERT_EQ(veltron_result_report_line_count(result.get()), expected.size());
    const char* last = veltron_result_report_line(result.get(), expected.size() - 1);
    EXPECT_EQ(LinesBackwards(result.get()), expected);
    EXPECT_EQ(Lines(result.get()), expected);
    EXPECT_EQ(TextOf(last), expected.back()); // the first text handed out still holds
    EXPECT_EQ(veltron_result_report_line(result.get(), expected.size()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Phrases, ReportReadLate, ::testing::ValuesIn(Phrases()));

TEST(ResultTextsReadLate, AreTheirOwnPhrasesAfterOtherResultsWereMadeAndRead) {
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    const std::string first = "взять книгу со стола";
    const TCResult held = Recognised(r.get(), first);
    // Results made, read and freed meanwhile (a release build hands their room out again).
    for (const std::string phrase : {"открыть старый сундук", "взять клюс", "открыть старый сундук"}) {
        const TCResult other = Recognised(r.get(), phrase);
        EXPECT_EQ(Names(other.get()), TJson::parse(CliJson(phrase))["names"]) << phrase;
        EXPECT_EQ(Lines(other.get()), CliReport(phrase)) << phrase;
    }
    const TJson json = TJson::parse(CliJson(first));
    // The words first, then the names, then the report.
    ASSERT_EQ(veltron_result_element_count(held.get()), 3U);
    EXPECT_EQ(veltron_result_element_prefix(held.get(), 2), nullptr);
    EXPECT_EQ(TextOf(veltron_result_element_word(held.get(), 2)), "стола");
    EXPECT_EQ(TextOf(veltron_result_element_word(held.get(), 1)), "со");
    EXPECT_EQ(Names(held.get()), json["names"]);
    EXPECT_EQ(veltron_result_failure_word(held.get()), nullptr);
    EXPECT_EQ(LinesBackwards(held.get()), json["report"]);
}

TEST(ResultTextsReadLate, AreNoneOfAnEarlierPhraseOnAResultWithoutReport) {
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    // The thread's kept results held, so that a release build hands the one freed below out again.
    std::vector<TCResult> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(Recognised(r.get(), "взять меч"));
    }
    {
        const TCResult read = Recognised(r.get(), "взять книгу со стола");
        EXPECT_EQ(Names(read.get()), (std::vector<std::string>{"книга", "стол"}));
        EXPECT_FALSE(Lines(read.get()).empty());
    }
    const TCResult result = Recognised(r.get(), "Открыть  старый сундук", 0);
    EXPECT_EQ(veltron_result_report_line_count(result.get()), 0U);
    EXPECT_EQ(veltron_result_report_line(result.get(), 0), nullptr);
    EXPECT_EQ(TextOf(veltron_result_element_word(result.get(), 0)), "сундук");
    EXPECT_EQ(TextOf(veltron_result_element_prefix(result.get(), 0)), "старый");
    EXPECT_EQ(Names(result.get()), TJson::parse(CliJson("открыть старый сундук"))["names"]);
    EXPECT_EQ(TextOf(veltron_result_object_name(result.get(), 0)), TextOf(veltron_object_name(r.get(), 1)));
}

TEST(ResultTextsReadLate, OfAFailureNameItsWordAndOutliveTheRecogniser) {
    TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    const TCResult failed = Recognised(r.get(), "открыть старый сундук старым ключом", 0);
    const TCResult recognised = Recognised(r.get(), "открыть старый сундук", 0);
    r.reset();
    EXPECT_EQ(TextOf(veltron_result_failure_word(failed.get())), "ключом");
    EXPECT_EQ(veltron_result_object_count(failed.get()), 0U);
    EXPECT_EQ(veltron_result_object_name(failed.get(), 0), nullptr);
    EXPECT_EQ(Names(recognised.get()), (std::vector<std::string>{"старый сундук"}));
}

// The first reads of one result from several threads at once all see its texts whole.
TEST(ResultTextsReadLate, ReadFirstFromSeveralThreadsAtOnceAreWhole) {
    constexpr std::size_t kThreads = 4;
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    const std::string phrase = "открыть старый сундук старым ключом";
    const TCResult result = Recognised(r.get(), phrase);
    std::vector<std::vector<std::string>> read(kThreads);
    veltron::test::TStartGate start(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.ArriveAndWait();
            read[t] = t % 2 == 0 ? Lines(result.get()) : LinesBackwards(result.get());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> expected = CliReport(phrase);
    for (const std::vector<std::string>& lines : read) {
        EXPECT_EQ(lines, expected);
    }
}

} // namespace
} // namespace veltron::lib::test
