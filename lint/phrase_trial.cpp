#include "phrase_trial.h"

#include "codepage.h"

#include <charconv>

namespace veltron {
namespace {

// The report starts every template tried with this line, and every element with the other.
const std::string& TemplateLine() {
    static const std::string line = Cp1251("[Чтение шаблона...]");
    return line;
}

const std::string& ElementLinePrefix() {
    static const std::string prefix = Cp1251("Найден элемент шаблона №");
    return prefix;
}

std::size_t ElementNumberOf(std::string_view line) {
    line.remove_prefix(ElementLinePrefix().size());
    std::size_t number = 0;
    std::from_chars(line.data(), line.data() + line.size(), number);
    return number;
}

std::size_t ObjectElementsOf(const TTemplate& tmpl) {
    std::size_t count = 0;
    for (const auto& element : tmpl.Elements) {
        count += element.Code == kObjectElement ? 1 : 0;
    }
    return count;
}

} // namespace

TPhraseTrial TryPhrase(std::string_view phrase, const TCommand& command, const TItemList& items) {
    TPhraseTrial trial;
    trial.Phrase = phrase;
    TCommand copy = command;
    trial.Outcome = AnalysePhrase(phrase, copy, items, CaseCodes(),
                                  [&trial](const std::string& line) { trial.Report.push_back(line); });

    std::size_t templatesRead = 0;
    std::optional<std::size_t> lastElement;
    for (const auto& line : trial.Report) {
        if (line == TemplateLine()) {
            ++templatesRead;
            lastElement.reset();
        } else if (line.starts_with(ElementLinePrefix())) {
            lastElement = ElementNumberOf(line);
        }
    }
    if (trial.Outcome == TOutcome::Recognised) {
        trial.MatchedTemplate = templatesRead - 1;
        // The matched template confirmed one object per object element, the last ones added.
        const std::size_t objects = ObjectElementsOf(command.Templates[templatesRead - 1]);
        trial.Objects.assign(copy.Parameters.end() - static_cast<std::ptrdiff_t>(objects), copy.Parameters.end());
    } else if (trial.Outcome == TOutcome::UnknownWord || trial.Outcome == TOutcome::InvalidCombination) {
        trial.EndedTemplate = templatesRead - 1;
        trial.EndedElement = lastElement;
    }
    return trial;
}

} // namespace veltron
