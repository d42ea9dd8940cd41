#include "c_json.h"

#include "analysis.h"
#include "codepage.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace veltron::detail {
namespace {

using TJson = nlohmann::ordered_json;

std::string_view OutcomeText(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::NoVerbs:
        return "no-verbs";
    case TOutcome::NoVerbInPhrase:
        return "no-verb-in-phrase";
    case TOutcome::UnknownVerb:
        return "unknown-verb";
    case TOutcome::UnknownWord:
        return "unknown-word";
    case TOutcome::InvalidCombination:
        return "invalid-combination";
    case TOutcome::NoTemplates:
        return "no-templates";
    case TOutcome::Recognised:
        return "recognised";
    case TOutcome::NotRecognised:
        break;
    }
    return "not-recognised";
}

} // namespace

std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8) {
    std::string problem;
    const std::optional<std::string> phrase = PhraseBytes(phraseUtf8, problem);
    if (!phrase) {
        return ErrorJson(phraseUtf8, problem);
    }
    std::vector<std::string> lines;
    const TAnalysisResult result =
        AnalyseReadOnly(*phrase, vocabulary.Command, vocabulary.Items, CaseCodes(),
                        [&lines](const std::string& line) { lines.push_back(Cp1251ToUtf8(line)); });
    TJson record = TJson::object();
    record["phrase"] = std::string(phraseUtf8);
    record["outcome"] = std::string(OutcomeText(result.Outcome));
    record["parameters"] = result.Parameters;
    record["template"] = result.Match.Template ? TJson(*result.Match.Template) : TJson(nullptr);
    record["objects"] = result.Match.Objects;
    record["report"] = std::move(lines);
    return record.dump(-1, ' ', false, TJson::error_handler_t::strict);
}

std::string ErrorJson(std::optional<std::string_view> phraseUtf8, std::string_view message) {
    TJson record = TJson::object();
    record["phrase"] = phraseUtf8 ? TJson(std::string(*phraseUtf8)) : TJson(nullptr);
    record["outcome"] = "error";
    record["message"] = std::string(message);
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

} // namespace veltron::detail
