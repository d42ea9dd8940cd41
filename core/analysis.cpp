#include "analysis.h"

#include "codepage.h"

#include <algorithm>
#include <string>

namespace veltron {
namespace {

// The fixed texts of the report, converted once from the UTF-8 source.
struct TReportTexts {
    std::string NoVerbs = Cp1251("ОШИБКА: Нет глаголов в словаре!");
    std::string Formatting = Cp1251("[Форматирование фразы...]");
    std::string NoVerbInPhrase = Cp1251("ОШИБКА: В фразе должен быть глагол!");
    std::string FormattedPhrase = Cp1251("Форматированная фраза: ");
    std::string RecognisingVerb = Cp1251("[Распознавание глагола...]");
    std::string Verb = Cp1251("Глагол: ");
    std::string SearchingVerb = Cp1251("[Поиск глагола среди синонимов...]");
    std::string UnknownVerb = Cp1251("Глагол не найден в списке синонимов!");
    std::string ReadingTemplate = Cp1251("[Чтение шаблона...]");
    std::string ElementFound = Cp1251("Найден элемент шаблона №");
    std::string Noun = Cp1251(": существительное (");
    std::string Constant = Cp1251(": константа (");
    std::string UnknownCode = Cp1251(": неизвестный код элемента ");
    std::string UnknownCodeFails = Cp1251(", шаблон не подходит!");
    std::string ReadingPhrase = Cp1251("[Чтение фразы...]");
    std::string WordTaken = Cp1251("Получено слово из фразы: ");
    std::string SearchingPrefix = Cp1251("[Поиск префикса в словаре...]");
    std::string PrefixFound = Cp1251("Префикс найден у объекта №");
    std::string PrefixNotFound = Cp1251("Префикс не найден");
    std::string SearchingMain = Cp1251("[Поиск основного слова в словаре...]");
    std::string NoSuchWord = Cp1251("В словаре нет слова ");
    std::string ObjectConfirmed = Cp1251("Объект подтверждён; добавлен в список параметров: №");
    std::string InvalidCombination = Cp1251("Недопустимое сочетание: №");
    std::string CombinationSeparator = Cp1251(" - №");
    std::string ConstantAccepted = Cp1251("Константа принята");
    std::string ConstantRejected = Cp1251("Константа не подходит!");
    std::string Complete = Cp1251("Анализ завершён");
    std::string PhraseLonger = Cp1251("Шаблон не подходит: фраза длиннее");
    std::string NextTemplate = Cp1251("[Поиск следуюшего шаблона...]");
    std::string Separator = std::string(50, '-');
    std::string TemplatesExhausted = Cp1251("Шаблоны закончились: фраза нераспознана!");
    std::string FooterRule = std::string(50, '=');
    std::string Program = Cp1251("Программа \"Вельтрон\"");
    std::string Description = Cp1251("Распознаватель командных фраз на русском языке");
    std::string Project = Cp1251("Проект «Вельтрон»");
};

const TReportTexts& Texts() {
    static const TReportTexts texts;
    return texts;
}

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

// Every run of spaces becomes one space, in one pass.
void CollapseSpaces(std::string& text) {
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (text[in] == ' ' && out > 0 && text[out - 1] == ' ') {
            continue;
        }
        text[out++] = text[in];
    }
    text.resize(out);
}

void TrimOneSpaceEachEnd(std::string& text) {
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
}

bool IsVerbForm(const std::vector<std::string>& verbs, std::string_view verb) {
    return std::ranges::any_of(verbs, [verb](const std::string& form) { return EqualsIgnoreCase(form, verb); });
}

// The case index of a case code, compared without regard to letter case; kCaseCount when unknown.
std::size_t CaseIndexOf(const std::vector<std::string>& caseCodes, std::string_view code) {
    for (std::size_t i = 0; i < caseCodes.size() && i < kCaseCount; ++i) {
        if (EqualsIgnoreCase(caseCodes[i], code)) {
            return i;
        }
    }
    return kCaseCount;
}

enum class TElementResult { Matched, TemplateFailed, AnalysisEnded };

class TAnalysis {
public:
    TAnalysis(TCommand& command, const TItemList& items, const std::vector<std::string>& caseCodes,
              const TReportSink& report)
        : command_(command), items_(items), caseCodes_(caseCodes), report_(report) {}

    TOutcome Run(std::string_view phrase);

private:
    TOutcome TryTemplates();
    TElementResult MatchElement(const TElement& element, std::size_t number);
    TElementResult MatchObject(const TElement& element, std::size_t number);
    TElementResult MatchConstant(const TElement& element, std::size_t number);
    void ReadWord();
    TOutcome Footer(TOutcome outcome);
    void Line(const std::string& line) { report_(line); }

    TCommand& command_;
    const TItemList& items_;
    const std::vector<std::string>& caseCodes_;
    const TReportSink& report_;
    const TReportTexts& texts_ = Texts();
    std::string phrase_;
    std::string_view rest_;
    std::string word_;
    TOutcome endedWith_ = TOutcome::NotRecognised;
};

TOutcome TAnalysis::Run(std::string_view phrase) {
    if (command_.Verbs.empty()) {
        Line(texts_.NoVerbs);
        return TOutcome::NoVerbs;
    }
    Line(texts_.Formatting);
    phrase_.assign(phrase);
    CollapseSpaces(phrase_);
    if (phrase_.empty() || phrase_ == " ") {
        Line(texts_.NoVerbInPhrase);
        return TOutcome::NoVerbInPhrase;
    }
    TrimOneSpaceEachEnd(phrase_);
    LowerCaseInPlace(phrase_);
    Line(texts_.FormattedPhrase + Quoted(phrase_));

    Line(texts_.RecognisingVerb);
    rest_ = phrase_;
    CutWord(rest_, word_);
    Line(texts_.Verb + Quoted(word_));
    Line(texts_.SearchingVerb);
    if (!IsVerbForm(command_.Verbs, word_)) {
        Line(texts_.UnknownVerb);
        return TOutcome::UnknownVerb;
    }
    command_.Parameters.clear();
    if (command_.Templates.empty()) {
        return Footer(TOutcome::NoTemplates);
    }
    const TOutcome outcome = TryTemplates();
    if (outcome == TOutcome::Recognised || outcome == TOutcome::NotRecognised) {
        return Footer(outcome);
    }
    return outcome;
}

TOutcome TAnalysis::TryTemplates() {
    const std::string_view savedRest = rest_;
    const auto& templates = command_.Templates;
    for (std::size_t t = 0; t < templates.size(); ++t) {
        Line(texts_.ReadingTemplate);
        bool failed = false;
        const auto& elements = templates[t].Elements;
        for (std::size_t j = 0; j < elements.size() && !failed; ++j) {
            switch (MatchElement(elements[j], j)) {
            case TElementResult::Matched:
                break;
            case TElementResult::TemplateFailed:
                failed = true;
                break;
            case TElementResult::AnalysisEnded:
                return endedWith_;
            }
        }
        if (!failed) {
            if (rest_.empty()) {
                Line(texts_.Complete);
                return TOutcome::Recognised;
            }
            Line(texts_.PhraseLonger);
        }
        rest_ = savedRest;
        Line(texts_.NextTemplate);
        Line(texts_.Separator);
        if (t + 1 == templates.size()) {
            Line(texts_.TemplatesExhausted);
        }
    }
    return TOutcome::NotRecognised;
}

TElementResult TAnalysis::MatchElement(const TElement& element, std::size_t number) {
    switch (element.Code) {
    case kObjectElement:
        return MatchObject(element, number);
    case kConstantElement:
        return MatchConstant(element, number);
    default:
        // Only a template file can bring another code: the template cannot be matched, and says why.
        Line(texts_.ElementFound + std::to_string(number) + texts_.UnknownCode + std::to_string(element.Code) +
             texts_.UnknownCodeFails);
        return TElementResult::TemplateFailed;
    }
}

void TAnalysis::ReadWord() {
    Line(texts_.ReadingPhrase);
    CutWord(rest_, word_);
    Line(texts_.WordTaken + Quoted(word_));
}

TElementResult TAnalysis::MatchObject(const TElement& element, std::size_t number) {
    // An unknown case code gives kCaseCount, with which no form is ever found.
    const std::size_t caseIndex = CaseIndexOf(caseCodes_, element.Param);
    Line(texts_.ElementFound + std::to_string(number) + texts_.Noun + element.Param + ")");
    ReadWord();
    Line(texts_.SearchingPrefix);
    const std::ptrdiff_t prefix = items_.FindPrefix(word_, caseIndex);
    if (prefix != -1) {
        Line(texts_.PrefixFound + std::to_string(prefix));
        ReadWord();
    } else {
        Line(texts_.PrefixNotFound);
    }
    Line(texts_.SearchingMain);
    const std::ptrdiff_t main = items_.FindMainWord(word_, caseIndex);
    if (main == -1) {
        Line(texts_.NoSuchWord + Quoted(word_));
        endedWith_ = TOutcome::UnknownWord;
        return TElementResult::AnalysisEnded;
    }
    if (prefix == -1 || prefix == main) {
        AddParameter(command_, static_cast<std::size_t>(main));
        Line(texts_.ObjectConfirmed + std::to_string(main));
        return TElementResult::Matched;
    }
    Line(texts_.InvalidCombination + std::to_string(prefix) + texts_.CombinationSeparator + std::to_string(main));
    endedWith_ = TOutcome::InvalidCombination;
    return TElementResult::AnalysisEnded;
}

TElementResult TAnalysis::MatchConstant(const TElement& element, std::size_t number) {
    Line(texts_.ElementFound + std::to_string(number) + texts_.Constant + Quoted(element.Param) + ")");
    ReadWord();
    if (word_ == element.Param) {
        Line(texts_.ConstantAccepted);
        return TElementResult::Matched;
    }
    Line(texts_.ConstantRejected);
    return TElementResult::TemplateFailed;
}

TOutcome TAnalysis::Footer(TOutcome outcome) {
    Line(std::string());
    Line(texts_.FooterRule);
    Line(texts_.Program);
    Line(texts_.Description);
    Line(texts_.Project);
    return outcome;
}

} // namespace

void CutWord(std::string_view& rest, std::string& word) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) {
        word.assign(rest);
        rest = std::string_view();
        return;
    }
    word.assign(rest.substr(0, space));
    rest.remove_prefix(space + 1);
}

TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items,
                       const std::vector<std::string>& caseCodes, const TReportSink& report) {
    TAnalysis analysis(command, items, caseCodes, report);
    return analysis.Run(phrase);
}

} // namespace veltron
