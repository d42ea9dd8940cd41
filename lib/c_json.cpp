#include "lib/c_json.h"

#include "lib/recognition.h"
#include "platform/thread_slot.h"
#include "result/result_json.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

namespace veltron::lib {

std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                            const TScope& scope) {
    std::string json;
    WriteRecognitionJson(vocabulary, phraseUtf8, flags, scope, json);
    return json;
}

void WriteRecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                          const TScope& scope, std::string& json) {
    // Each thread keeps its buffers (not thread_local: see platform/thread_slot.h).
    auto& work = ThreadOwn<TRecognitionWork>();
    if (!work.TakePhrase(phraseUtf8)) {
        // A phrase too long to recognise is not echoed either.
        const bool tooLong = phraseUtf8.size() > kMaxPhraseBytes;
        json =
            ErrorJson(tooLong ? std::nullopt : std::optional<std::string_view>(phraseUtf8), PhraseProblem(phraseUtf8));
        return;
    }
    json.clear();
    TResultJsonWriter writer(json);
    // The phrase is echoed as given and analysed as read, as veltron-cli check --lenient does.
    writer.Begin(work.Phrase);
    TReportSink report;
    if ((flags & VELTRON_WITH_REPORT) != 0U) {
        report = [&writer](const std::string& line) { writer.ReportLine(line); };
    }
    work.Analyse(vocabulary, flags, report, scope);
    writer.End(work.Result, work.Result.Parameters, vocabulary.Commands, vocabulary.Items, work.Suggestions);
    work.ReleaseAfter(phraseUtf8.size());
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
