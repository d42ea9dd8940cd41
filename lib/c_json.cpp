#include "lib/c_json.h"

#include "core/typed_input.h"
#include "lib/recognition.h"
#include "platform/thread_slot.h"
#include "result/result_json.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace veltron::lib {

namespace {

// What each thread keeps from one JSON result to the next: the phrase's bytes and the lists it is
// analysed into, which keep their room (not thread_local: see platform/thread_slot.h).
struct TJsonWork {
    std::string Phrase;
    std::string Read; // the phrase as VELTRON_LENIENT reads it
    TSetAnalysisResult Result;
    std::vector<TSuggestion> Suggestions;
};

// A thread's buffers that held a longer phrase than this give their room back.
constexpr std::size_t kKeptPhraseBytes = std::size_t{64} << 10U;

} // namespace

std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                            const TScope& scope) {
    std::string json;
    WriteRecognitionJson(vocabulary, phraseUtf8, flags, scope, json);
    return json;
}

void WriteRecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                          const TScope& scope, std::string& json) {
    auto& work = ThreadOwn<TJsonWork>();
    std::string& phrase = work.Phrase;
    if (!PhraseBytes(WithoutLineEnd(phraseUtf8), phrase)) {
        // A phrase too long to recognise is not echoed either.
        const bool tooLong = phraseUtf8.size() > kMaxPhraseBytes;
        json =
            ErrorJson(tooLong ? std::nullopt : std::optional<std::string_view>(phraseUtf8), PhraseProblem(phraseUtf8));
        return;
    }
    json.clear();
    TResultJsonWriter writer(json);
    writer.Begin(phrase);
    TReportSink report;
    if ((flags & VELTRON_WITH_REPORT) != 0U) {
        report = [&writer](const std::string& line) { writer.ReportLine(line); };
    }
    // The phrase is echoed as given and analysed as read, as veltron-cli check --lenient does.
    if ((flags & VELTRON_LENIENT) != 0U) {
        ReadPhrase(phrase, TInputReading::Lenient, work.Read);
        std::swap(phrase, work.Read);
    }
    AnalyseVocabulary(vocabulary, phrase, report, work.Result, work.Suggestions, scope);
    writer.End(work.Result, work.Result.Parameters, vocabulary.Commands, vocabulary.Items, work.Suggestions);
    if (phraseUtf8.size() > kKeptPhraseBytes) {
        work = TJsonWork(); // a long phrase's room goes back
    }
}

std::string ErrorJson(std::optional<std::string_view> phraseUtf8, std::string_view message) {
    using TJson = nlohmann::ordered_json;
    TJson record = TJson::object();
    record["phrase"] = phraseUtf8 ? TJson(std::string(*phraseUtf8)) : TJson(nullptr);
    record["outcome"] = "error";
    record["message"] = std::string(message);
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

} // namespace veltron::lib
