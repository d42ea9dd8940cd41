// The report of «Открыть  старый сундук » against the worked example (verb forms «открыть» and
// «отопри»; object 0 «ключ», object 1 «старый сундук»; templates ВП + «ключом», and ВП), in UTF-8,
// line for line, the two credit lines last. Shared by the analysis, command-line and window tests.
#pragma once

#include <string>
#include <vector>

namespace veltron::worked_example {

inline constexpr const char* kPhrase = "Открыть  старый сундук ";
inline constexpr std::size_t kLinesBeforeCredits = 35;

inline std::vector<std::string> ReportLines() {
    const std::vector<std::string> objectLines = {
        "Найден элемент шаблона №0: существительное (ВП)",
        "[Чтение фразы...]",
        "Получено слово из фразы: \"старый\"",
        "[Поиск префикса в словаре...]",
        "Префикс найден у объекта №1",
        "[Чтение фразы...]",
        "Получено слово из фразы: \"сундук\"",
        "[Поиск основного слова в словаре...]",
        "Объект подтверждён; добавлен в список параметров: №1",
    };
    std::vector<std::string> report = {
        "[Форматирование фразы...]",          "Форматированная фраза: \"открыть старый сундук\"",
        "[Распознавание глагола...]",         "Глагол: \"открыть\"",
        "[Поиск глагола среди синонимов...]", "[Чтение шаблона...]",
    };
    report.insert(report.end(), objectLines.begin(), objectLines.end());
    report.insert(report.end(), {
                                    "Найден элемент шаблона №1: константа (\"ключом\")",
                                    "[Чтение фразы...]",
                                    "Получено слово из фразы: \"\"",
                                    "Константа не подходит!",
                                    "[Поиск следуюшего шаблона...]",
                                    std::string(50, '-'),
                                    "[Чтение шаблона...]",
                                });
    report.insert(report.end(), objectLines.begin(), objectLines.end());
    report.insert(report.end(), {
                                    "Анализ завершён",
                                    "",
                                    std::string(50, '='),
                                    "Программа \"Вельтрон\"",
                                    "Распознаватель командных фраз на русском языке",
                                    "Проект «Вельтрон»",
                                });
    return report;
}

} // namespace veltron::worked_example
