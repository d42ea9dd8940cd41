// How an analysis ends: the one list of outcomes, from which the enum, the list of every value and
// the names shown (JSON, suites, the library, the help) all come.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// X(value, the public C name after VELTRON_, the name shown), in the order of their values from 0.
// The report ends, in this order, with "Анализ завершён", "Шаблоны закончились: фраза нераспознана!",
// "Глагол не найден в списке синонимов!", "В словаре нет слова ...", "Недопустимое сочетание: №... -
// №...", "ОШИБКА: В фразе должен быть глагол!", "ОШИБКА: Нет глаголов в словаре!", and for
// NoTemplates with the footer right after the verb search. The library's public outcomes are checked
// against this list when it is compiled, so a value may be added only at the end.
// NOLINTBEGIN(cppcoreguidelines-macro-usage): an X-macro, the one way to give several lists one source
#define VELTRON_OUTCOMES(X)                                                                                            \
    X(Recognised, RECOGNISED, "recognised")                                                                            \
    X(NotRecognised, NOT_RECOGNISED, "not-recognised")                                                                 \
    X(UnknownVerb, UNKNOWN_VERB, "unknown-verb")                                                                       \
    X(UnknownWord, UNKNOWN_WORD, "unknown-word")                                                                       \
    X(InvalidCombination, INVALID_COMBINATION, "invalid-combination")                                                  \
    X(NoVerbInPhrase, NO_VERB_IN_PHRASE, "no-verb-in-phrase")                                                          \
    X(NoVerbs, NO_VERBS, "no-verbs")                                                                                   \
    X(NoTemplates, NO_TEMPLATES, "no-templates")

namespace veltron {

#define VELTRON_OUTCOME_VALUE(value, publicName, name) value,
enum class TOutcome { VELTRON_OUTCOMES(VELTRON_OUTCOME_VALUE) };
#undef VELTRON_OUTCOME_VALUE

// Every outcome, in the order of their values (the value is the position).
#define VELTRON_OUTCOME_ENTRY(value, publicName, name) TOutcome::value,
inline constexpr std::array kOutcomes = {VELTRON_OUTCOMES(VELTRON_OUTCOME_ENTRY)};
#undef VELTRON_OUTCOME_ENTRY

inline constexpr std::size_t kOutcomeCount = kOutcomes.size();

// "recognised", "no-verbs", ...: the outcome's name wherever one is shown.
[[nodiscard]] constexpr std::string_view OutcomeName(TOutcome outcome) noexcept {
#define VELTRON_OUTCOME_NAME(value, publicName, name)                                                                  \
    case TOutcome::value:                                                                                              \
        return name;
    switch (outcome) { VELTRON_OUTCOMES(VELTRON_OUTCOME_NAME) }
#undef VELTRON_OUTCOME_NAME
    return "unknown";
}

} // namespace veltron
// NOLINTEND(cppcoreguidelines-macro-usage)
