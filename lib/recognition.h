// One phrase recognised against a loaded vocabulary: the phrase's conversion to model text and the
// analysis over the command set, shared by the C results and the JSON results.
#pragma once

#include "core/command_set.h"
#include "core/suggestions.h"
#include "core/typed_input.h"
#include "lib/vocabulary.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::lib {

// The phrase in Windows-1251 into bytes (replaced); false when it is refused (see PhraseProblem).
bool PhraseBytes(std::string_view utf8, std::string& bytes);
// Why PhraseBytes refuses the phrase, in Russian; empty when it does not.
std::string PhraseProblem(std::string_view utf8);

// Analyses the phrase (Windows-1251) against the vocabulary's command set; the report of the
// command that stands goes to the sink unless that is empty.
TSetAnalysisResult AnalyseVocabulary(const TVocabulary& vocabulary, std::string_view phrase,
                                     const TReportSink& report = {});
// The same into result (replaced as a whole), whose lists keep their room from phrase to phrase,
// and the near forms offered when a word was not found into suggestions (replaced); only the
// objects of the scope exist for the phrase.
void AnalyseVocabulary(const TVocabulary& vocabulary, std::string_view phrase, const TReportSink& report,
                       TSetAnalysisResult& result, std::vector<TSuggestion>& suggestions,
                       const TScope& scope = TScope());

// A thread's buffers that held a longer phrase than this give their room back, so that a long
// phrase's memory does not stay with the thread.
inline constexpr std::size_t kKeptPhraseBytes = std::size_t{64} << 10U;

// What a thread keeps from one recognition to the next: the phrase's bytes and the lists it is
// analysed into, which keep their room.
struct TRecognitionWork {
    std::string Phrase;  // the phrase in Windows-1251, as given
    std::string Lenient; // the phrase as VELTRON_LENIENT reads it
    TSetAnalysisResult Result;
    std::vector<TSuggestion> Suggestions;

    // The phrase (UTF-8) without its line end into Phrase; false when it is refused.
    [[nodiscard]] bool TakePhrase(std::string_view utf8) { return PhraseBytes(WithoutLineEnd(utf8), Phrase); }
    // Analyses Phrase, read as the flags say (VELTRON_LENIENT), into Result and Suggestions.
    void Analyse(const TVocabulary& vocabulary, unsigned flags, const TReportSink& report, const TScope& scope);
    // Gives the room back after a phrase of `phraseBytes` bytes longer than kKeptPhraseBytes.
    void ReleaseAfter(std::size_t phraseBytes) noexcept;
};

} // namespace veltron::lib
