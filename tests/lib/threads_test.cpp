// Many threads recognising on one recogniser of two commands at once, from its first phrase on,
// give what one thread gives; the second command looks objects up in a case that the first never
// does. Run under the sanitizer presets (sanitize, tsan), a look-up table built on demand
// during recognition would show up here as a data race or a use after free.
#include "tests/lib/lib_test_support.h"
#include "tests/support/start_gate.h"
#include "veltron/recogniser.h"
#include "veltron/veltron.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace veltron::lib::test {
namespace {

constexpr std::size_t kThreads = 8;
constexpr std::size_t kRounds = 40;
constexpr std::size_t kFillers = 5000;

class RecogniserThreads : public TScratchTest {
protected:
    void SetUp() override {
        TScratchTest::SetUp();
        std::string dictionary = cli::test::ReadBytes(kDictionary);
        for (std::size_t i = 0; i < kFillers; ++i) {
            const std::string stem = "предмет" + std::to_string(i);
            dictionary += cli::test::DictionaryRecord({i % 2 == 0 ? "" : "больш", "", "", "", i % 2 == 0 ? "" : "ой",
                                                       "", "", stem, "", "а", "у", "", "ом", "е"});
        }
        dictionaryPath_ = Write("big.dic", dictionary);
        // «дать» and one template: an object in the dative (ДП).
        giving_ = Write("дать.tem", std::string("\xE4\xE0\xF2\xFC\r\n\0\x01\x01\0\xC4\xCF\0\0\0", 15));
        phrases_ = {"взять книгу со стола",
                    "Открыть  старый сундук ",
                    "открой сундук отмычкой",
                    "взять меч",
                    "съесть",
                    "открыть сундук ключом ключом",
                    "взять предмет17",
                    "взять большой предмет4999",
                    "положи предмет3 на предмет4000",
                    "взять большой предмет8",
                    "дать предмет12у",
                    "дать больш предмет1у",
                    "дать книге"};
    }

    [[nodiscard]] std::vector<std::string> Commands() const { return {kTemplates, giving_}; }
    [[nodiscard]] veltron_recogniser* OpenC() const {
        const std::string& first = kTemplates;
        const char* paths[] = {first.c_str(), giving_.c_str()}; // NOLINT(*-avoid-c-arrays): the C interface's
        veltron_recogniser* r = nullptr;
        return veltron_open_files(paths, 2, dictionaryPath_.c_str(), &r, nullptr) == VELTRON_OK ? r : nullptr;
    }

    void ExpectThreadsAgree(std::size_t warmUp) const;

    std::string dictionaryPath_;
    std::string giving_;
    std::vector<std::string> phrases_;
};

struct TResult {
    TRecognition Recognition;
    std::string Json;
};

TResult ResultOf(const TRecogniser& recogniser, const veltron_recogniser* c, const std::string& phrase) {
    TResult result{recogniser.Recognise(phrase, TReportLines::Wanted), {}};
    char* json = veltron_recognise_json(c, phrase.c_str());
    result.Json = json != nullptr ? json : "NULL";
    veltron_free_string(json);
    return result;
}

bool operator==(const TResult& a, const TResult& b) {
    const TRecognition& x = a.Recognition;
    const TRecognition& y = b.Recognition;
    return x.Outcome == y.Outcome && x.Command == y.Command && x.Verb == y.Verb && x.Template == y.Template &&
           x.Elements == y.Elements && x.Objects == y.Objects && x.Names == y.Names && x.Parameters == y.Parameters &&
           x.Report == y.Report && a.Json == b.Json;
}

// The tables are built when a phrase first needs them: one thread alone analyses under a lock, and
// when a second one comes the tables are completed. warmUp phrases come from one thread first.
void RecogniserThreads::ExpectThreadsAgree(std::size_t warmUp) const {
    std::vector<TResult> expected;
    {
        const TRecogniser alone = TRecogniser::FromFiles(Commands(), dictionaryPath_);
        veltron_recogniser* c = OpenC();
        ASSERT_NE(c, nullptr);
        for (const std::string& phrase : phrases_) {
            expected.push_back(ResultOf(alone, c, phrase));
        }
        veltron_close(c);
    }
    EXPECT_EQ(expected[6].Recognition.Objects, std::vector<std::size_t>{6 + 17});
    EXPECT_EQ(expected[10].Recognition.Objects, std::vector<std::size_t>{6 + 12});
    EXPECT_EQ(expected[11].Recognition.Names, std::vector<std::string>{"больш предмет1"});
    EXPECT_EQ(expected[12].Recognition.Command, 1U);

    // Fresh ones, so that the threads' phrases (after the warm-up) are the first these recognisers see.
    const TRecogniser shared = TRecogniser::FromFiles(Commands(), dictionaryPath_);
    veltron_recogniser* c = OpenC();
    ASSERT_NE(c, nullptr);
    for (std::size_t i = 0; i < warmUp; ++i) {
        EXPECT_EQ(ResultOf(shared, c, phrases_[i % phrases_.size()]), expected[i % phrases_.size()]);
    }
    std::vector<std::size_t> mismatches(kThreads, 0);
    veltron::test::TStartGate start(kThreads);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.ArriveAndWait();
                for (std::size_t round = 0; round < kRounds; ++round) {
                    const std::size_t i = (t + round) % phrases_.size();
                    mismatches[t] += ResultOf(shared, c, phrases_[i]) == expected[i] ? 0 : 1;
                }
            });
        }
    }
    veltron_close(c);
    EXPECT_EQ(mismatches, std::vector<std::size_t>(kThreads, 0));
}

TEST_F(RecogniserThreads, GiveWhatOneThreadGivesFromTheFirstPhrase) {
    ExpectThreadsAgree(0);
}

TEST_F(RecogniserThreads, GiveWhatOneThreadGivesAfterPhrasesOnOne) {
    ExpectThreadsAgree(3);
}

} // namespace
} // namespace veltron::lib::test
