#include "lib/c_json.h"

#include "cli/result_json.h"
#include "core/analysis.h"
#include "core/codepage.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace veltron::detail {
namespace {

using TJson = nlohmann::ordered_json;

} // namespace

std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8) {
    std::string problem;
    const std::optional<std::string> phrase = PhraseBytes(phraseUtf8, problem);
    if (!phrase) {
        return ErrorJson(phraseUtf8, problem);
    }
    std::string json;
    TResultJsonWriter writer(json);
    writer.Begin(*phrase);
    const TAnalysisResult result = AnalyseReadOnly(*phrase, vocabulary.Command, vocabulary.Items,
                                                   [&writer](const std::string& line) { writer.ReportLine(line); });
    TResultCommand command;
    if (result.Verb) {
        command.Name = vocabulary.CommandName;
        command.Verb = vocabulary.Command.Verbs.at(*result.Verb);
    }
    writer.End(result.Outcome, result.Parameters, result.Match, vocabulary.Items, command);
    return json;
}

std::string ErrorJson(std::optional<std::string_view> phraseUtf8, std::string_view message) {
    TJson record = TJson::object();
    record["phrase"] = phraseUtf8 ? TJson(std::string(*phraseUtf8)) : TJson(nullptr);
    record["outcome"] = "error";
    record["message"] = std::string(message);
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

} // namespace veltron::detail
