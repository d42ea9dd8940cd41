/*
 * Runs the analysis on one phrase, collects its report lines, then reads them back to find where
 * it stopped. The matching is bytewise, so the marker texts must equal the report's wording
 * exactly.
 */
#include "lint/phrase_trial.h"

#include "core/codepage.h"

#include <charconv>
#include <utility>

namespace veltron {
namespace {

// The report starts every template tried with this line, and every element with the other: the
// analysis ended in the template and element that the last of them name.
const std::string& TemplateLine() {
    static const std::string line = Cp1251("[Чтение шаблона...]");
    return line;
}

const std::string& ElementLinePrefix() {
    static const std::string prefix = Cp1251("Найден элемент шаблона №");
    return prefix;
}

// The line must already be known to start with the prefix, since remove_prefix checks nothing.
// Parsing stops at the first non-digit, and without digits the result stays 0.
std::size_t ElementNumberOf(std::string_view line) {
    line.remove_prefix(ElementLinePrefix().size());
    std::size_t number = 0;
    std::from_chars(line.data(), line.data() + line.size(), number);
    return number;
}

} // namespace

TPhraseTrial TryPhrase(std::string_view phrase, const TCommand& command, const TItemList& items) {
    TPhraseTrial trial;
    trial.Phrase = phrase;
    TAnalysisResult result =
        AnalyseReadOnly(phrase, command, items, [&trial](const std::string& line) { trial.Report.push_back(line); });
    trial.Outcome = result.Outcome;
    trial.MatchedTemplate = result.Match.Template;
    trial.Objects = std::move(result.Match.Objects);

    std::size_t templatesRead = 0;
    std::optional<std::size_t> lastElement;
    for (const auto& line : trial.Report) {
        if (line == TemplateLine()) {
            ++templatesRead;
            // Otherwise an element of the previous template would be paired with this one.
            lastElement.reset();
        } else if (line.starts_with(ElementLinePrefix())) {
            lastElement = ElementNumberOf(line);
        }
    }
    if (trial.Outcome == TOutcome::UnknownWord || trial.Outcome == TOutcome::InvalidCombination) {
        // Turns the count into a position from 0: after three template lines, the analysis ended
        // in template 2.
        trial.EndedTemplate = templatesRead - 1;
        trial.EndedElement = lastElement;
    }
    return trial;
}

} // namespace veltron
