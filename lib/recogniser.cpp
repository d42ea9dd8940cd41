#include "veltron/recogniser.h"

#include "core/analysis.h"
#include "core/codepage.h"
#include "lib/vocabulary.h"

#include <utility>

namespace veltron {
namespace {

TRecognitionOutcome PublicOutcome(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::NoVerbs:
        return TRecognitionOutcome::NoVerbs;
    case TOutcome::NoVerbInPhrase:
        return TRecognitionOutcome::NoVerbInPhrase;
    case TOutcome::UnknownVerb:
        return TRecognitionOutcome::UnknownVerb;
    case TOutcome::UnknownWord:
        return TRecognitionOutcome::UnknownWord;
    case TOutcome::InvalidCombination:
        return TRecognitionOutcome::InvalidCombination;
    case TOutcome::NoTemplates:
        return TRecognitionOutcome::NoTemplates;
    case TOutcome::Recognised:
        return TRecognitionOutcome::Recognised;
    case TOutcome::NotRecognised:
        break;
    }
    return TRecognitionOutcome::NotRecognised;
}

TRecognisedElement PublicElement(const TMatchedElement& element) {
    TRecognisedElement result;
    result.Object = element.Object;
    if (element.Prefix) {
        result.Prefix = Cp1251ToUtf8(*element.Prefix);
    }
    result.Word = Cp1251ToUtf8(element.Word);
    return result;
}

} // namespace

TRecogniser::TRecogniser(const std::string& templatesPath, const std::optional<std::string>& dictionaryPath)
    : vocabulary_(detail::LoadVocabulary(templatesPath, dictionaryPath)) {}

TRecogniser::~TRecogniser() = default;
TRecogniser::TRecogniser(const TRecogniser& other) = default;
TRecogniser& TRecogniser::operator=(const TRecogniser& other) = default;
TRecogniser::TRecogniser(TRecogniser&& other) noexcept = default;
TRecogniser& TRecogniser::operator=(TRecogniser&& other) noexcept = default;

TRecognition TRecogniser::Recognise(std::string_view phrase, TReportLines report) const {
    // Each thread converts its phrases in a buffer of its own, which keeps its room from one
    // phrase to the next: no allocation for the phrase after the first.
    thread_local std::string bytes;
    std::string problem;
    if (!detail::PhraseBytes(phrase, bytes, problem)) {
        throw TPhraseError(problem);
    }
    TRecognition recognition;
    TReportSink sink;
    if (report == TReportLines::Wanted) {
        sink = [&recognition](const std::string& line) { recognition.Report.push_back(Cp1251ToUtf8(line)); };
    }
    TAnalysisResult result = AnalyseReadOnly(bytes, vocabulary_->Command, vocabulary_->Items, sink);
    recognition.Outcome = PublicOutcome(result.Outcome);
    recognition.Template = result.Match.Template;
    recognition.Elements.reserve(result.Match.Elements.size());
    for (const TMatchedElement& element : result.Match.Elements) {
        recognition.Elements.push_back(PublicElement(element));
    }
    recognition.Objects = std::move(result.Match.Objects);
    recognition.Parameters = std::move(result.Parameters);
    return recognition;
}

std::size_t TRecogniser::VerbCount() const noexcept {
    return vocabulary_->Command.Verbs.size();
}

std::size_t TRecogniser::TemplateCount() const noexcept {
    return vocabulary_->Command.Templates.size();
}

std::size_t TRecogniser::ObjectCount() const noexcept {
    return vocabulary_->Items.size();
}

std::string_view OutcomeName(TRecognitionOutcome outcome) {
    switch (outcome) {
    case TRecognitionOutcome::NoVerbs:
        return "no-verbs";
    case TRecognitionOutcome::NoVerbInPhrase:
        return "no-verb-in-phrase";
    case TRecognitionOutcome::UnknownVerb:
        return "unknown-verb";
    case TRecognitionOutcome::UnknownWord:
        return "unknown-word";
    case TRecognitionOutcome::InvalidCombination:
        return "invalid-combination";
    case TRecognitionOutcome::NoTemplates:
        return "no-templates";
    case TRecognitionOutcome::Recognised:
        return "recognised";
    case TRecognitionOutcome::NotRecognised:
        break;
    }
    return "not-recognised";
}

} // namespace veltron
