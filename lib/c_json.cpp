#include "lib/c_json.h"

#include "core/typed_input.h"
#include "lib/recognition.h"
#include "result/result_json.h"

#include <nlohmann/json.hpp>

namespace veltron::lib {

std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                            const TScope& scope) {
    std::string phrase;
    if (!PhraseBytes(WithoutLineEnd(phraseUtf8), phrase)) {
        // A phrase too long to recognise is not echoed either.
        const bool tooLong = phraseUtf8.size() > kMaxPhraseBytes;
        return ErrorJson(tooLong ? std::nullopt : std::optional<std::string_view>(phraseUtf8),
                         PhraseProblem(phraseUtf8));
    }
    std::string json;
    TResultJsonWriter writer(json);
    writer.Begin(phrase);
    TReportSink report;
    if ((flags & VELTRON_WITH_REPORT) != 0U) {
        report = [&writer](const std::string& line) { writer.ReportLine(line); };
    }
    // The phrase is echoed as given and analysed as read, as veltron-cli check --lenient does.
    if ((flags & VELTRON_LENIENT) != 0U) {
        std::string read;
        ReadPhrase(phrase, TInputReading::Lenient, read);
        phrase = std::move(read);
    }
    TSetAnalysisResult result;
    std::vector<TSuggestion> suggestions;
    AnalyseVocabulary(vocabulary, phrase, report, result, suggestions, scope);
    writer.End(result, result.Parameters, vocabulary.Commands, vocabulary.Items, suggestions);
    return json;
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
