// The phrase analysis: one phrase checked against the command model, with a line-by-line report.
#pragma once

#include "model.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// How an analysis ended; one value per way the report can end.
enum class TOutcome {
    NoVerbs,            // "ОШИБКА: Нет глаголов в словаре!"
    NoVerbInPhrase,     // "ОШИБКА: В фразе должен быть глагол!"
    UnknownVerb,        // "Глагол не найден в списке синонимов!"
    UnknownWord,        // "В словаре нет слова ..."
    InvalidCombination, // "Недопустимое сочетание: №... - №..."
    NoTemplates,        // footer right after the verb search
    Recognised,         // "Анализ завершён"
    NotRecognised,      // "Шаблоны закончились: фраза нераспознана!"
};

// Receives one report line (Windows-1251) per call, in order.
using TReportSink = std::function<void(const std::string& line)>;

// Cuts the first word, up to the first space, off the front of rest; that space is dropped too.
void CutWord(std::string_view& rest, std::string& word);

// Checks one phrase (Windows-1251, as typed). Reads Verbs and Templates of the command and the
// dictionary; empties and fills command.Parameters once the verb is found; writes every report
// line through the sink. Linear in the length of the phrase.
TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items,
                       const std::vector<std::string>& caseCodes, const TReportSink& report);

} // namespace veltron
