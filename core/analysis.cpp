#include "core/analysis.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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
    std::string WordPrefix = Cp1251("Слово ");
    std::string NotInCase = Cp1251(" есть в словаре, но не в падеже ");
    std::string TakenAsMain = Cp1251(" принято как основное");
    std::string WordReturned = Cp1251("; слово ");
    std::string ReturnedToPhrase = Cp1251(" возвращено во фразу");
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

constexpr std::string_view kQuote = "\"";

void AppendPart(std::string& line, std::string_view part) {
    line.append(part);
}

// A number's digits, written in place: no text of its own is made for it.
template <typename TNumber> void AppendNumber(std::string& line, TNumber number) {
    std::array<char, std::numeric_limits<TNumber>::digits10 + 2> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    line.append(digits.data(), written.ptr);
}

void AppendPart(std::string& line, std::size_t number) {
    AppendNumber(line, number);
}

void AppendPart(std::string& line, std::ptrdiff_t number) {
    AppendNumber(line, number);
}

// Where the run of spaces that starts at pos ends: eight bytes at a time, for a phrase padded with
// millions of spaces.
std::size_t SpacesEnd(std::string_view text, std::size_t pos) noexcept {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;
    for (std::uint64_t eight = 0; pos + sizeof eight <= text.size(); pos += sizeof eight) {
        std::memcpy(&eight, text.data() + pos, sizeof eight);
        if (eight != kEightSpaces) {
            break;
        }
    }
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

// Every run of spaces of the phrase as one space, into text (replaced), in one pass.
void AssignCollapsed(std::string_view phrase, std::string& text) {
    text.clear();
    for (std::size_t pos = 0; pos < phrase.size();) {
        if (phrase[pos] == ' ') {
            text.push_back(' ');
            pos = SpacesEnd(phrase, pos);
            continue;
        }
        const std::size_t wordEnd = std::min(phrase.find(' ', pos), phrase.size());
        text.append(phrase.substr(pos, wordEnd - pos));
        pos = wordEnd;
    }
}

void TrimOneSpaceEachEnd(std::string& text) {
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
}

enum class TElementResult { Matched, TemplateFailed, AnalysisEnded };

// One analysis. It reads the vocabulary only; the parameters and the match go where it is told.
class TAnalysis {
public:
    TAnalysis(const TCommand& command, const TItemList& items, const TReportSink& report,
              std::vector<std::size_t>& parameters, TMatch& match)
        : command_(command), items_(items), report_(report), parameters_(parameters), match_(match) {}

    TOutcome Run(const TFormattedPhrase& phrase, TPhraseLookups& lookups);
    [[nodiscard]] std::optional<std::size_t> Verb() const noexcept { return verb_; }
    [[nodiscard]] const std::optional<TFailure>& Failure() const noexcept { return failure_; }

private:
    TOutcome TryTemplates();
    TElementResult MatchElement(const TElement& element, std::size_t number);
    TElementResult MatchObject(const TElement& element, std::size_t number);
    TElementResult MatchConstant(const TElement& element, std::size_t number);
    TElementResult MatchAfterPrefix(const TElement& element, std::size_t number, std::size_t caseIndex,
                                    std::ptrdiff_t prefix);
    TElementResult Confirm(std::size_t object, std::optional<std::string> prefixWord, std::string word);
    TElementResult NotInCase(const TElement& element, std::size_t number, std::size_t caseIndex);
    [[nodiscard]] std::ptrdiff_t FindPair(std::size_t caseIndex, std::string_view prefixWord, std::size_t mainStart,
                                          std::string_view mainWord);
    [[nodiscard]] bool IsFormInOtherCase(std::string_view word, std::size_t caseIndex) const;
    [[nodiscard]] bool IsAnyForm(std::string_view word) const;
    [[nodiscard]] bool IsConstant(std::string_view word) const;
    void AddCandidates(std::size_t caseIndex, const TMatchedElement& element);
    [[nodiscard]] std::size_t PositionOf(std::size_t wordStart) const noexcept;
    void Fail(TFailureReason reason, std::string_view word, std::size_t position, std::optional<std::size_t> element,
              std::vector<std::size_t> objects = {});
    void FailOnOutcome(TFailureReason reason, std::string_view word = {});
    void ReadWord();
    std::size_t CaseIndexOfElement(std::string_view code);
    void Recognised(std::size_t templateNumber);
    TOutcome Footer(TOutcome outcome);

    // A line is put together only when somebody receives it; a fixed text goes as it is.
    template <typename... TParts> void Line(const TParts&... parts) {
        if (!report_) {
            return;
        }
        if constexpr (sizeof...(TParts) == 1 && (std::is_same_v<TParts, std::string> && ...)) {
            report_(parts...);
        } else {
            // Room for most lines at once: the text grows once per analysis rather than by steps.
            constexpr std::size_t kLineRoom = 128;
            line_.reserve(kLineRoom);
            line_.clear(); // keeps its room from line to line
            (AppendPart(line_, parts), ...);
            report_(line_);
        }
    }

    const TCommand& command_;
    const TItemList& items_;
    const TReportSink& report_;
    std::vector<std::size_t>& parameters_;
    TMatch& match_;
    const TReportTexts& texts_ = Texts();
    std::string_view phrase_; // formatted
    std::string_view rest_;
    std::string word_;
    std::size_t wordStart_ = 0; // where word_ starts in phrase_
    TPhraseLookups* lookups_ = nullptr;
    // The last case code looked at and its index: a command's templates mostly use few codes.
    std::string_view lastCaseCode_;
    std::size_t lastCaseIndex_ = kCaseCount;
    std::string line_; // the report line being put together
    TOutcome endedWith_ = TOutcome::NotRecognised;
    std::optional<std::size_t> verb_;
    std::optional<std::size_t> template_; // the one being tried
    std::optional<TFailure> failure_;     // the last one
};

TOutcome TAnalysis::Run(const TFormattedPhrase& phrase, TPhraseLookups& lookups) {
    // The match is emptied in place, keeping the room of its lists for the caller's next analysis.
    match_.Template.reset();
    match_.Elements.clear();
    match_.Objects.clear();
    match_.Candidates.clear();
    verb_.reset();
    failure_.reset();
    if (command_.Verbs.empty()) {
        Line(texts_.NoVerbs);
        FailOnOutcome(TFailureReason::NoVerbs);
        return TOutcome::NoVerbs;
    }
    Line(texts_.Formatting);
    if (!phrase.HasVerb) {
        Line(texts_.NoVerbInPhrase);
        FailOnOutcome(TFailureReason::NoVerbInPhrase);
        return TOutcome::NoVerbInPhrase;
    }
    phrase_ = phrase.Text;
    lookups_ = &lookups;
    Line(texts_.FormattedPhrase, kQuote, phrase_, kQuote);

    Line(texts_.RecognisingVerb);
    rest_ = phrase_;
    CutWord(rest_, word_);
    Line(texts_.Verb, kQuote, word_, kQuote);
    Line(texts_.SearchingVerb);
    verb_ = FindVerbForm(command_.Verbs, word_);
    if (!verb_) {
        Line(texts_.UnknownVerb);
        FailOnOutcome(TFailureReason::UnknownVerb, word_);
        return TOutcome::UnknownVerb;
    }
    parameters_.clear();
    if (command_.Templates.empty()) {
        FailOnOutcome(TFailureReason::NoTemplates);
        return Footer(TOutcome::NoTemplates);
    }
    const TOutcome outcome = TryTemplates();
    if (outcome != TOutcome::Recognised) {
        match_.Elements.clear(); // what the last template tried took
    }
    if (outcome == TOutcome::Recognised || outcome == TOutcome::NotRecognised) {
        return Footer(outcome);
    }
    return outcome;
}

TOutcome TAnalysis::TryTemplates() {
    const std::string_view savedRest = rest_;
    const auto& templates = command_.Templates;
    for (std::size_t t = 0; t < templates.size(); ++t) {
        template_ = t;
        Line(texts_.ReadingTemplate);
        // The elements of the template being tried take their words into the match, which keeps
        // them only if the template consumes the phrase.
        match_.Elements.clear();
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
                Recognised(t);
                return TOutcome::Recognised;
            }
            Line(texts_.PhraseLonger);
            const auto leftOver = static_cast<std::size_t>(rest_.data() - phrase_.data());
            Fail(TFailureReason::NoFit, rest_.substr(0, rest_.find(' ')), PositionOf(leftOver), elements.size());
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

void TAnalysis::Recognised(std::size_t templateNumber) {
    match_.Template = templateNumber;
    failure_.reset();
    const std::vector<TElement>& elements = command_.Templates[templateNumber].Elements;
    for (std::size_t j = 0; j < match_.Elements.size(); ++j) {
        const TMatchedElement& element = match_.Elements[j];
        if (element.Object) {
            match_.Objects.push_back(*element.Object);
            AddCandidates(CaseIndexOfElement(elements[j].Param), element);
        }
    }
}

// Walks the objects with the main form in list order from the confirmed one; with a qualifying
// word, keeps those that have it too.
void TAnalysis::AddCandidates(std::size_t caseIndex, const TMatchedElement& element) {
    std::vector<std::size_t>& candidates = match_.Candidates.emplace_back();
    for (auto object = static_cast<std::ptrdiff_t>(*element.Object); object != -1;
         object = lookups_->Next(items_, kMainStemSlot, caseIndex, element.Word, static_cast<std::size_t>(object))) {
        const auto number = static_cast<std::size_t>(object);
        if (!element.Prefix || items_.HasForm(number, kPrefixStemSlot, *element.Prefix, caseIndex)) {
            candidates.push_back(number);
        }
    }
}

std::size_t TAnalysis::PositionOf(std::size_t wordStart) const noexcept {
    const auto before = phrase_.substr(0, std::min(wordStart, phrase_.size()));
    const auto spaces = static_cast<std::size_t>(std::count(before.begin(), before.end(), ' '));
    return wordStart >= phrase_.size() ? spaces + 1 : spaces;
}

void TAnalysis::Fail(TFailureReason reason, std::string_view word, std::size_t position,
                     std::optional<std::size_t> element, std::vector<std::size_t> objects) {
    failure_ = TFailure{reason, std::string(word), position, template_, element, std::move(objects)};
}

void TAnalysis::FailOnOutcome(TFailureReason reason, std::string_view word) {
    failure_ = TFailure{reason, std::string(word), 0, std::nullopt, std::nullopt, {}};
}

TElementResult TAnalysis::MatchElement(const TElement& element, std::size_t number) {
    switch (element.Code) {
    case kObjectElement:
        return MatchObject(element, number);
    case kConstantElement:
        return MatchConstant(element, number);
    default:
        // Only a template file can bring another code: the template cannot be matched, and says why.
        Line(texts_.ElementFound, number, texts_.UnknownCode, std::size_t{element.Code}, texts_.UnknownCodeFails);
        Fail(TFailureReason::NoFit, {},
             PositionOf(rest_.empty() ? phrase_.size() : static_cast<std::size_t>(rest_.data() - phrase_.data())),
             number);
        return TElementResult::TemplateFailed;
    }
}

std::size_t TAnalysis::CaseIndexOfElement(std::string_view code) {
    if (lastCaseIndex_ == kCaseCount || code != lastCaseCode_) {
        lastCaseCode_ = code;
        lastCaseIndex_ = CaseIndexOf(code);
    }
    return lastCaseIndex_;
}

void TAnalysis::ReadWord() {
    Line(texts_.ReadingPhrase);
    // Past the last word the word is empty, and known by the end of the phrase.
    wordStart_ = rest_.empty() ? phrase_.size() : static_cast<std::size_t>(rest_.data() - phrase_.data());
    CutWord(rest_, word_);
    Line(texts_.WordTaken, kQuote, word_, kQuote);
}

TElementResult TAnalysis::MatchObject(const TElement& element, std::size_t number) {
    // An unknown case code gives kCaseCount, with which no form is ever found.
    const std::size_t caseIndex = CaseIndexOfElement(element.Param);
    Line(texts_.ElementFound, number, texts_.Noun, element.Param, ")");
    ReadWord();
    Line(texts_.SearchingPrefix);
    const std::ptrdiff_t prefix = lookups_->Find(items_, kPrefixStemSlot, caseIndex, wordStart_, word_);
    if (prefix != -1) {
        Line(texts_.PrefixFound, prefix);
        return MatchAfterPrefix(element, number, caseIndex, prefix);
    }
    Line(texts_.PrefixNotFound);
    Line(texts_.SearchingMain);
    const std::ptrdiff_t main = lookups_->Find(items_, kMainStemSlot, caseIndex, wordStart_, word_);
    if (main == -1) {
        return NotInCase(element, number, caseIndex);
    }
    return Confirm(static_cast<std::size_t>(main), std::nullopt, word_);
}

// The word read was a qualifying form (of object `prefix` first); the next word is the main word,
// unless no object has the two together: then the qualifying word may be a main form of its own.
TElementResult TAnalysis::MatchAfterPrefix(const TElement& element, std::size_t number, std::size_t caseIndex,
                                           std::ptrdiff_t prefix) {
    std::string prefixWord = word_;
    const std::size_t prefixStart = wordStart_;
    const std::string_view restAfterPrefix = rest_;
    ReadWord();
    Line(texts_.SearchingMain);
    const bool bothWords = !prefixWord.empty() && !word_.empty();
    if (const std::ptrdiff_t pair = bothWords ? FindPair(caseIndex, prefixWord, wordStart_, word_) : -1; pair != -1) {
        return Confirm(static_cast<std::size_t>(pair), std::move(prefixWord), word_);
    }
    const std::ptrdiff_t main = lookups_->Find(items_, kMainStemSlot, caseIndex, wordStart_, word_);
    if (main == -1 && !prefixWord.empty()) {
        const std::ptrdiff_t asMain = lookups_->Find(items_, kMainStemSlot, caseIndex, prefixStart, prefixWord);
        if (asMain != -1 && (word_.empty() || IsAnyForm(word_) || IsConstant(word_))) {
            if (word_.empty()) {
                Line(texts_.WordPrefix, kQuote, prefixWord, kQuote, texts_.TakenAsMain);
            } else {
                Line(texts_.WordPrefix, kQuote, prefixWord, kQuote, texts_.TakenAsMain, texts_.WordReturned, kQuote,
                     word_, kQuote, texts_.ReturnedToPhrase);
            }
            rest_ = restAfterPrefix; // the next element reads that word again
            return Confirm(static_cast<std::size_t>(asMain), std::nullopt, std::move(prefixWord));
        }
    }
    if (main == -1) {
        return NotInCase(element, number, caseIndex);
    }
    if (prefix == main) {
        return Confirm(static_cast<std::size_t>(main), std::move(prefixWord), word_);
    }
    Line(texts_.InvalidCombination, prefix, texts_.CombinationSeparator, main);
    Fail(TFailureReason::InvalidCombination, word_, PositionOf(wordStart_), number,
         {static_cast<std::size_t>(prefix), static_cast<std::size_t>(main)});
    endedWith_ = TOutcome::InvalidCombination;
    return TElementResult::AnalysisEnded;
}

TElementResult TAnalysis::Confirm(std::size_t object, std::optional<std::string> prefixWord, std::string word) {
    parameters_.push_back(object);
    Line(texts_.ObjectConfirmed, object);
    match_.Elements.push_back({object, std::move(prefixWord), std::move(word)});
    return TElementResult::Matched;
}

// The word looked up as the main word is no main form in the element's case: a word that objects
// have in other cases fails the template, any other ends the analysis. An element without a case
// (a case code that is none of the six) has no other case either.
TElementResult TAnalysis::NotInCase(const TElement& element, std::size_t number, std::size_t caseIndex) {
    if (!word_.empty() && caseIndex < kCaseCount && IsFormInOtherCase(word_, caseIndex)) {
        Line(texts_.WordPrefix, kQuote, word_, kQuote, texts_.NotInCase, element.Param);
        Fail(TFailureReason::OtherCase, word_, PositionOf(wordStart_), number);
        return TElementResult::TemplateFailed;
    }
    Line(texts_.NoSuchWord, kQuote, word_, kQuote);
    Fail(word_.empty() ? TFailureReason::Missing : TFailureReason::Unknown, word_, PositionOf(wordStart_), number);
    endedWith_ = TOutcome::UnknownWord;
    return TElementResult::AnalysisEnded;
}

// The first object whose qualifying and main forms in the case are the two words: among those with
// the main form, which are fewer than those with a qualifying word as a rule.
std::ptrdiff_t TAnalysis::FindPair(std::size_t caseIndex, std::string_view prefixWord, std::size_t mainStart,
                                   std::string_view mainWord) {
    for (std::ptrdiff_t object = lookups_->Find(items_, kMainStemSlot, caseIndex, mainStart, mainWord); object != -1;
         object = lookups_->Next(items_, kMainStemSlot, caseIndex, mainWord, static_cast<std::size_t>(object))) {
        if (items_.HasForm(static_cast<std::size_t>(object), kPrefixStemSlot, prefixWord, caseIndex)) {
            return object;
        }
    }
    return -1;
}

bool TAnalysis::IsFormInOtherCase(std::string_view word, std::size_t caseIndex) const {
    const unsigned others = ((1U << kCaseCount) - 1) & ~(caseIndex < kCaseCount ? 1U << caseIndex : 0U);
    return lookups_->HasFormInCases(items_, word, others);
}

bool TAnalysis::IsAnyForm(std::string_view word) const {
    return IsFormInOtherCase(word, kCaseCount);
}

bool TAnalysis::IsConstant(std::string_view word) const {
    return std::ranges::any_of(command_.Templates, [word](const TTemplate& tmpl) {
        return std::ranges::any_of(tmpl.Elements, [word](const TElement& element) {
            return element.Code == kConstantElement && SameLetters(element.Param, word);
        });
    });
}

TElementResult TAnalysis::MatchConstant(const TElement& element, std::size_t number) {
    Line(texts_.ElementFound, number, texts_.Constant, kQuote, element.Param, kQuote, ")");
    ReadWord();
    if (SameLetters(word_, element.Param)) {
        Line(texts_.ConstantAccepted);
        match_.Elements.push_back({std::nullopt, std::nullopt, word_});
        return TElementResult::Matched;
    }
    Line(texts_.ConstantRejected);
    Fail(TFailureReason::NoFit, word_, PositionOf(wordStart_), number);
    return TElementResult::TemplateFailed;
}

TOutcome TAnalysis::Footer(TOutcome outcome) {
    Line(std::string_view());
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

// The steps of the formatting: runs of spaces collapsed, then, unless nothing but one space is
// left, one space trimmed at each end and every letter in lower case.
void FormatForAnalysis(std::string_view phrase, TFormattedPhrase& formatted) {
    std::string& text = formatted.Text;
    AssignCollapsed(phrase, text);
    formatted.HasVerb = !text.empty() && text != " ";
    if (formatted.HasVerb) {
        TrimOneSpaceEachEnd(text);
        LowerCaseInPlace(text);
    }
}

std::ptrdiff_t TPhraseLookups::Find(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                    std::size_t wordStart, std::string_view word) {
    for (std::size_t i = 0; i < used_; ++i) {
        const TEntry& entry = entries_.at(i);
        if (entry.WordStart == wordStart && entry.StemSlot == stemSlot && entry.CaseIndex == caseIndex) {
            return entry.Found;
        }
    }
    const std::ptrdiff_t found = !scope_.Whole()               ? FindInScope(items, stemSlot, caseIndex, word, false)
                                 : stemSlot == kPrefixStemSlot ? items.FindPrefix(word, caseIndex)
                                                               : items.FindMainWord(word, caseIndex);
    if (used_ < entries_.size()) {
        entries_.at(used_++) = {wordStart, stemSlot, caseIndex, found};
    }
    return found;
}

std::ptrdiff_t TPhraseLookups::Next(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                    std::string_view word, std::size_t after) const {
    const std::ptrdiff_t next = items.NextWithForm(stemSlot, word, caseIndex, after);
    if (scope_.Whole()) {
        return next;
    }
    return FirstInScope(items, stemSlot, caseIndex, word, next, after,
                        [&](std::size_t object) { return items.NextWithForm(stemSlot, word, caseIndex, object); });
}

std::ptrdiff_t TPhraseLookups::FindInAnyCase(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                             std::string_view word) const {
    if (scope_.Whole()) {
        return items.FindInAnyCase(stemSlot, word, caseIndex);
    }
    return FindInScope(items, stemSlot, caseIndex, word, true);
}

// The whole dictionary is asked first: a word that no object has in those cases needs no look-up
// among the objects at hand, which may build every table.
bool TPhraseLookups::HasFormInCases(const TItemList& items, std::string_view word, unsigned cases) const {
    const unsigned found = items.CasesWithForm(word, cases);
    if (found == 0 || scope_.Whole()) {
        return found != 0;
    }
    for (std::size_t c = 0; c < kCaseCount; ++c) {
        if ((found & (1U << c)) != 0 && (FindInAnyCase(items, kPrefixStemSlot, c, word) != -1 ||
                                         FindInAnyCase(items, kMainStemSlot, c, word) != -1)) {
            return true;
        }
    }
    return false;
}

std::ptrdiff_t TPhraseLookups::FindInScope(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                           std::string_view word, bool anyCase) const {
    constexpr std::size_t kLooked = 16; // a scope this small is looked through at once
    if (scope_.Objects().size() <= kLooked) {
        for (const std::size_t object : scope_.Objects()) {
            if (object < items.size() && items.HasForm(object, stemSlot, word, caseIndex)) {
                return static_cast<std::ptrdiff_t>(object);
            }
        }
        return -1;
    }
    const std::ptrdiff_t first = anyCase                       ? items.FindInAnyCase(stemSlot, word, caseIndex)
                                 : stemSlot == kPrefixStemSlot ? items.FindPrefix(word, caseIndex)
                                                               : items.FindMainWord(word, caseIndex);
    return FirstInScope(items, stemSlot, caseIndex, word, first, std::numeric_limits<std::size_t>::max(),
                        [&](std::size_t object) { return items.NextWithForm(stemSlot, word, caseIndex, object); });
}

// The first listed object with the form after `after` (none: from the start), found by two walks
// in turn, whichever ends first: through the objects with the form from `holder` on, each looked
// for in the list, and through the listed objects, each compared. Both find the same object, and
// neither takes more steps than the other's length.
template <typename TFirst>
std::ptrdiff_t TPhraseLookups::FirstInScope(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                            std::string_view word, std::ptrdiff_t holder, std::size_t after,
                                            const TFirst& next) const {
    // Most look-ups end at their first holder, in the list or not there at all: the listed
    // objects are only walked from the second step on.
    if (holder == -1 || scope_.Contains(static_cast<std::size_t>(holder))) {
        return holder;
    }
    const std::span<const std::size_t> listed = scope_.Objects();
    auto pos = after == std::numeric_limits<std::size_t>::max() ? listed.begin()
                                                                : std::upper_bound(listed.begin(), listed.end(), after);
    for (;;) {
        for (; pos != listed.end() && *pos >= items.size(); ++pos) {
        }
        if (pos == listed.end()) {
            return -1;
        }
        if (const std::size_t object = *pos++; items.HasForm(object, stemSlot, word, caseIndex)) {
            return static_cast<std::ptrdiff_t>(object);
        }
        holder = next(static_cast<std::size_t>(holder));
        if (holder == -1 || scope_.Contains(static_cast<std::size_t>(holder))) {
            return holder;
        }
    }
}

std::optional<std::size_t> FindVerbForm(const std::vector<std::string>& verbs, std::string_view verb) {
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        if (SameLettersIgnoreCase(verbs[i], verb)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string TooLongPhraseReason() {
    return "longer than " + std::to_string(kMaxPhraseBytes >> 20U) + " MiB";
}

TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items, const TReportSink& report) {
    TMatch match;
    return AnalysePhrase(phrase, command, items, report, match);
}

TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items, const TReportSink& report,
                       TMatch& match) {
    TFormattedPhrase formatted;
    FormatForAnalysis(phrase, formatted);
    TPhraseLookups lookups;
    TAnalysis analysis(command, items, report, command.Parameters, match);
    return analysis.Run(formatted, lookups);
}

std::vector<std::size_t> CaseIndexesLookedUp(const std::vector<TTemplate>& templates) {
    std::array<bool, kCaseCount> used{};
    for (const TTemplate& tmpl : templates) {
        for (const TElement& element : tmpl.Elements) {
            const std::size_t caseIndex = CaseIndexOf(element.Param);
            if (element.Code == kObjectElement && caseIndex < kCaseCount) {
                used.at(caseIndex) = true;
            }
        }
    }
    std::vector<std::size_t> indexes;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (used.at(k)) {
            indexes.push_back(k);
        }
    }
    return indexes;
}

TAnalysisResult AnalyseReadOnly(std::string_view phrase, const TCommand& command, const TItemList& items,
                                const TReportSink& report) {
    TFormattedPhrase formatted;
    FormatForAnalysis(phrase, formatted);
    TPhraseLookups lookups;
    return AnalyseFormatted(formatted, command, items, lookups, report);
}

TAnalysisResult AnalyseFormatted(const TFormattedPhrase& phrase, const TCommand& command, const TItemList& items,
                                 TPhraseLookups& lookups, const TReportSink& report) {
    TAnalysisResult result;
    AnalyseFormatted(phrase, command, items, lookups, report, result);
    return result;
}

void AnalyseFormatted(const TFormattedPhrase& phrase, const TCommand& command, const TItemList& items,
                      TPhraseLookups& lookups, const TReportSink& report, TAnalysisResult& result) {
    result.Parameters.clear();
    TAnalysis analysis(command, items, report, result.Parameters, result.Match);
    result.Outcome = analysis.Run(phrase, lookups);
    result.Verb = analysis.Verb();
    result.Failure = analysis.Failure();
}

} // namespace veltron
