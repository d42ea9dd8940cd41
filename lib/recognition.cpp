#include "lib/recognition.h"

#include "core/codepage.h"
#include "platform/thread_slot.h"
#include "veltron/veltron.h"

#include <utility>

namespace veltron::lib {

bool PhraseBytes(std::string_view utf8, std::string& bytes) {
    if (utf8.size() > kMaxPhraseBytes) {
        bytes.clear();
        return false;
    }
    return AssignUtf8AsCp1251(utf8, bytes);
}

std::string PhraseProblem(std::string_view utf8) {
    if (utf8.size() > kMaxPhraseBytes) {
        return "длиннее " + std::to_string(kMaxPhraseBytes >> 20U) + " МиБ";
    }
    std::string bytes;
    return AppendUtf8AsCp1251(utf8, bytes) ? std::string() : CodePageProblemInRussian(utf8);
}

TSetAnalysisResult AnalyseVocabulary(const TVocabulary& vocabulary, std::string_view phrase,
                                     const TReportSink& report) {
    TSetAnalysisResult result;
    WithLookups(vocabulary, [&] {
        result = AnalyseCommandSet(phrase, vocabulary.Commands, vocabulary.Verbs, vocabulary.Items, report);
    });
    return result;
}

constexpr std::size_t kKeptFormattedBytes = std::size_t{64} << 10U;

void AnalyseVocabulary(const TVocabulary& vocabulary, std::string_view phrase, const TReportSink& report,
                       TSetAnalysisResult& result, std::vector<TSuggestion>& suggestions, const TScope& scope) {
    // Each thread formats its phrases in a text of its own, which keeps its room (not thread_local:
    // see platform/thread_slot.h).
    auto& formatted = ThreadOwn<TFormattedPhrase>();
    FormatForAnalysis(phrase, formatted);
    // The suggestions look words up too, so they are made under the same guard.
    WithLookups(vocabulary, [&] {
        AnalyseCommandSet(formatted, vocabulary.Commands, vocabulary.Verbs, vocabulary.Items, report, result, scope);
        SuggestFor(result, vocabulary.Commands, vocabulary.Items, *vocabulary.Suggester, suggestions, scope);
    });
    if (formatted.Text.capacity() > kKeptFormattedBytes) {
        std::string().swap(formatted.Text); // a long phrase's room goes back
    }
}

void TRecognitionWork::Analyse(const TVocabulary& vocabulary, unsigned flags, const TReportSink& report,
                               const TScope& scope) {
    if ((flags & VELTRON_LENIENT) != 0U) {
        ReadPhrase(Phrase, TInputReading::Lenient, Lenient);
        std::swap(Phrase, Lenient);
    }
    AnalyseVocabulary(vocabulary, Phrase, report, Result, Suggestions, scope);
}

void TRecognitionWork::ReleaseAfter(std::size_t phraseBytes) noexcept {
    if (phraseBytes > kKeptPhraseBytes) {
        std::string().swap(Phrase);
        std::string().swap(Lenient);
        Result = TSetAnalysisResult();
        std::vector<TSuggestion>().swap(Suggestions);
    }
}

} // namespace veltron::lib
