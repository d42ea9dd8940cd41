// One phrase analysed for what it gives: the match, and where an analysis that ended early ended.
#pragma once

#include "core/analysis.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

struct TPhraseTrial {
    std::string Phrase; // Windows-1251, as given
    TOutcome Outcome = TOutcome::NoVerbs;
    // The template that consumed the phrase and its object numbers in element order; none and
    // empty unless the outcome is Recognised.
    std::optional<std::size_t> MatchedTemplate;
    std::vector<std::size_t> Objects;
    // For an analysis that ended in an object element (a word not in the dictionary, an invalid
    // combination): that template and element.
    std::optional<std::size_t> EndedTemplate;
    std::optional<std::size_t> EndedElement;
    std::vector<std::string> Report; // the report lines, Windows-1251
};

// Analyses the phrase on the vocabulary, which it only reads.
TPhraseTrial TryPhrase(std::string_view phrase, const TCommand& command, const TItemList& items);

} // namespace veltron
