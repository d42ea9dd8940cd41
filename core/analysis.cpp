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

enum class TElementResult { Matched, TemplateFailed, AnalysisEnded };

// Where the analysis failed last, kept as numbers while templates are tried: the failure itself
// is made once, when the analysis ends without recognising its phrase.
struct TFailurePoint {
    TFailureReason Reason = TFailureReason::NoVerbs;
    std::size_t Word = 0; // its number in the phrase, which gives its position too
    bool NoWord = false;  // the failure names no word: an unknown element code
    std::optional<std::size_t> Template;
    std::optional<std::size_t> Element;
    std::size_t ObjectCount = 0;
    std::array<std::size_t, 2> Objects{};
};

// One analysis. It reads the vocabulary only; the parameters and the match go where it is told.
class TAnalysis {
public:
    TAnalysis(const TCommand& command, const TItemList& items, const TReportSink& report,
              std::vector<std::size_t>& parameters, TMatch& match)
        : command_(command), items_(items), report_(report), reporting_(static_cast<bool>(report)),
          parameters_(parameters), match_(match) {}

    // verbForm: the verb's position among the command's verb forms, when the caller knows it.
    TOutcome Run(const TFormattedPhrase& phrase, TPhraseLookups& lookups,
                 std::optional<std::size_t> verbForm = std::nullopt);
    [[nodiscard]] std::optional<std::size_t> Verb() const noexcept { return verb_; }
    // Made from where it failed last; none once the phrase is recognised.
    void TakeFailure(std::optional<TFailure>& failure) const;

private:
    TOutcome RunSteps(const TFormattedPhrase& phrase, TPhraseLookups& lookups);
    TOutcome TryTemplates();
    TElementResult MatchElement(const TElement& element, std::size_t number);
    TElementResult MatchObject(const TElement& element, std::size_t number);
    TElementResult MatchConstant(const TElement& element, std::size_t number);
    TElementResult MatchAfterPrefix(const TElement& element, std::size_t number, std::size_t caseIndex,
                                    std::ptrdiff_t prefix);
    TElementResult Confirm(std::size_t object, std::optional<std::size_t> prefixWord, std::size_t word);
    TElementResult NotInCase(const TElement& element, std::size_t number, std::size_t caseIndex);
    [[nodiscard]] std::ptrdiff_t FindPair(std::size_t caseIndex, std::size_t prefixWord, std::size_t mainWord);
    [[nodiscard]] bool IsFormInOtherCase(std::string_view word, std::size_t caseIndex) const;
    [[nodiscard]] bool IsAnyForm(std::string_view word) const;
    [[nodiscard]] bool IsConstant(std::string_view word) const;
    void AddCandidates(std::size_t caseIndex, const TMatchedElement& element);
    void Fail(TFailureReason reason, std::size_t word, std::optional<std::size_t> element);
    void FailOnOutcome(TFailureReason reason);
    void ReadWord();
    std::size_t CaseIndexOfElement(std::string_view code);
    void Recognised(std::size_t templateNumber);
    TOutcome Footer(TOutcome outcome);

    // A line is put together only when somebody receives it; a fixed text goes as it is.
    template <typename... TParts> void Line(const TParts&... parts) {
        if (!reporting_) {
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

    // What an element took while its template is tried: numbers of the phrase's words, turned
    // into the match's words only once the template consumes the phrase.
    struct TTaken {
        std::optional<std::size_t> Object;
        std::optional<std::size_t> PrefixWord;
        std::size_t Word;
    };
    // A template has few elements: the first ones' takings are kept here, the rest in a list.
    static constexpr std::size_t kTakenKept = 8;

    void Take(const TTaken& taken);
    [[nodiscard]] const TTaken& Taken(std::size_t element) const noexcept {
        return element < kTakenKept ? taken_.at(element) : takenBeyond_[element - kTakenKept];
    }

    const TCommand& command_;
    const TItemList& items_;
    const TReportSink& report_;
    const bool reporting_; // whether anybody receives the lines, asked once
    std::vector<std::size_t>& parameters_;
    TMatch& match_;
    const TReportTexts& texts_ = Texts();
    TPhraseWords* words_ = nullptr;
    std::size_t next_ = 0;       // the number of the next word to read
    std::string_view word_;      // the word read last
    std::size_t wordNumber_ = 0; // its number
    TPhraseLookups* lookups_ = nullptr;
    // The last case code looked at and its index: a command's templates mostly use few codes.
    std::string_view lastCaseCode_;
    std::size_t lastCaseIndex_ = kCaseCount;
    std::string line_; // the report line being put together
    TOutcome endedWith_ = TOutcome::NotRecognised;
    std::optional<std::size_t> verb_;
    std::optional<std::size_t> knownVerb_; // as the caller found it
    std::optional<std::size_t> template_;  // the one being tried
    std::optional<TFailurePoint> failure_; // the last one
    bool failedOnOutcome_ = false;         // the failure names an outcome, not a word
    std::string_view outcomeWord_;         // the verb, for an unknown one
    std::size_t takenCount_ = 0;
    std::size_t candidatesUsed_ = 0; // of match_.Candidates, in this analysis
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): the first takenCount_ are set
    std::array<TTaken, kTakenKept> taken_;
    std::vector<TTaken> takenBeyond_;
};

// The candidates' lists of the caller's last analysis are filled again in place, keeping their room;
// those left over go.
TOutcome TAnalysis::Run(const TFormattedPhrase& phrase, TPhraseLookups& lookups, std::optional<std::size_t> verbForm) {
    knownVerb_ = verbForm;
    const TOutcome outcome = RunSteps(phrase, lookups);
    match_.Candidates.resize(outcome == TOutcome::Recognised ? candidatesUsed_ : 0);
    return outcome;
}

TOutcome TAnalysis::RunSteps(const TFormattedPhrase& phrase, TPhraseLookups& lookups) {
    // The match is emptied in place, keeping the room of its lists for the caller's next analysis.
    match_.Template.reset();
    match_.Elements.clear();
    match_.Objects.clear();
    candidatesUsed_ = 0;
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
    lookups_ = &lookups;
    lookups.Bind(phrase.Text);
    words_ = &lookups.Words();
    Line(texts_.FormattedPhrase, kQuote, words_->Phrase(), kQuote);

    Line(texts_.RecognisingVerb);
    const std::string_view verb = words_->At(0);
    Line(texts_.Verb, kQuote, verb, kQuote);
    Line(texts_.SearchingVerb);
    verb_ = knownVerb_ ? knownVerb_ : FindVerbForm(command_.Verbs, verb);
    if (!verb_) {
        Line(texts_.UnknownVerb);
        FailOnOutcome(TFailureReason::UnknownVerb);
        outcomeWord_ = verb;
        return TOutcome::UnknownVerb;
    }
    parameters_.clear();
    if (command_.Templates.empty()) {
        FailOnOutcome(TFailureReason::NoTemplates);
        return Footer(TOutcome::NoTemplates);
    }
    const TOutcome outcome = TryTemplates();
    if (outcome == TOutcome::Recognised || outcome == TOutcome::NotRecognised) {
        return Footer(outcome);
    }
    return outcome;
}

TOutcome TAnalysis::TryTemplates() {
    const auto& templates = command_.Templates;
    for (std::size_t t = 0; t < templates.size(); ++t) {
        template_ = t;
        Line(texts_.ReadingTemplate);
        next_ = 1; // every template reads the phrase from the word after the verb
        takenCount_ = 0;
        takenBeyond_.clear();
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
            if (!words_->Has(next_)) {
                Line(texts_.Complete);
                Recognised(t);
                return TOutcome::Recognised;
            }
            Line(texts_.PhraseLonger);
            Fail(TFailureReason::NoFit, next_, elements.size());
        }
        Line(texts_.NextTemplate);
        Line(texts_.Separator);
        if (t + 1 == templates.size()) {
            Line(texts_.TemplatesExhausted);
        }
    }
    return TOutcome::NotRecognised;
}

void TAnalysis::Take(const TTaken& taken) {
    if (takenCount_ < kTakenKept) {
        taken_.at(takenCount_) = taken;
    } else {
        takenBeyond_.push_back(taken);
    }
    ++takenCount_;
}

void TAnalysis::Recognised(std::size_t templateNumber) {
    match_.Template = templateNumber;
    failure_.reset();
    const std::vector<TElement>& elements = command_.Templates[templateNumber].Elements;
    for (std::size_t j = 0; j < takenCount_; ++j) {
        const TTaken& taken = Taken(j);
        std::optional<std::string> prefix;
        if (taken.PrefixWord) {
            prefix.emplace(words_->At(*taken.PrefixWord));
        }
        const TMatchedElement& element = match_.Elements.emplace_back(
            TMatchedElement{taken.Object, std::move(prefix), std::string(words_->At(taken.Word))});
        if (element.Object) {
            match_.Objects.push_back(*element.Object);
            AddCandidates(CaseIndexOfElement(elements[j].Param), element);
        }
    }
}

// Walks the objects with the main form in list order from the confirmed one; with a qualifying
// word, keeps those that have it too.
void TAnalysis::AddCandidates(std::size_t caseIndex, const TMatchedElement& element) {
    if (candidatesUsed_ == match_.Candidates.size()) {
        match_.Candidates.emplace_back();
    }
    std::vector<std::size_t>& candidates = match_.Candidates[candidatesUsed_++];
    candidates.clear();
    for (auto object = static_cast<std::ptrdiff_t>(*element.Object); object != -1;
         object = lookups_->Next(items_, kMainStemSlot, caseIndex, element.Word, static_cast<std::size_t>(object))) {
        const auto number = static_cast<std::size_t>(object);
        if (!element.Prefix || items_.HasForm(number, kPrefixStemSlot, *element.Prefix, caseIndex)) {
            candidates.push_back(number);
        }
    }
}

void TAnalysis::Fail(TFailureReason reason, std::size_t word, std::optional<std::size_t> element) {
    failure_ = TFailurePoint{reason, word, false, template_, element, 0, {}};
}

void TAnalysis::FailOnOutcome(TFailureReason reason) {
    failure_ = TFailurePoint{reason, 0, true, std::nullopt, std::nullopt, 0, {}};
    failedOnOutcome_ = true;
}

void TAnalysis::TakeFailure(std::optional<TFailure>& failure) const {
    if (!failure_) {
        failure.reset();
        return;
    }
    const TFailurePoint& point = *failure_;
    TFailure& made = failure.emplace();
    made.Reason = point.Reason;
    if (failedOnOutcome_) {
        made.Word.assign(outcomeWord_);
    } else if (!point.NoWord) {
        made.Word.assign(words_->At(point.Word));
    }
    made.Position = failedOnOutcome_ ? 0 : words_->Position(point.Word);
    made.Template = point.Template;
    made.Element = point.Element;
    made.Objects.assign(point.Objects.begin(), point.Objects.begin() + static_cast<std::ptrdiff_t>(point.ObjectCount));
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
        Fail(TFailureReason::NoFit, next_, number);
        failure_->NoWord = true;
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
    // Past the last word the word is empty, and stays there.
    wordNumber_ = next_;
    word_ = words_->At(next_);
    if (words_->Has(next_)) {
        ++next_;
    }
    Line(texts_.WordTaken, kQuote, word_, kQuote);
}

TElementResult TAnalysis::MatchObject(const TElement& element, std::size_t number) {
    // An unknown case code gives kCaseCount, with which no form is ever found.
    const std::size_t caseIndex = CaseIndexOfElement(element.Param);
    Line(texts_.ElementFound, number, texts_.Noun, element.Param, ")");
    ReadWord();
    Line(texts_.SearchingPrefix);
    const std::ptrdiff_t prefix = lookups_->Find(items_, kPrefixStemSlot, caseIndex, wordNumber_);
    if (prefix != -1) {
        Line(texts_.PrefixFound, prefix);
        return MatchAfterPrefix(element, number, caseIndex, prefix);
    }
    Line(texts_.PrefixNotFound);
    Line(texts_.SearchingMain);
    const std::ptrdiff_t main = lookups_->Find(items_, kMainStemSlot, caseIndex, wordNumber_);
    if (main == -1) {
        return NotInCase(element, number, caseIndex);
    }
    return Confirm(static_cast<std::size_t>(main), std::nullopt, wordNumber_);
}

// The word read was a qualifying form (of object `prefix` first); the next word is the main word,
// unless no object has the two together: then the qualifying word may be a main form of its own.
TElementResult TAnalysis::MatchAfterPrefix(const TElement& element, std::size_t number, std::size_t caseIndex,
                                           std::ptrdiff_t prefix) {
    const std::string_view prefixWord = word_;
    const std::size_t prefixNumber = wordNumber_;
    const std::size_t nextAfterPrefix = next_;
    ReadWord();
    Line(texts_.SearchingMain);
    const bool bothWords = !prefixWord.empty() && !word_.empty();
    if (const std::ptrdiff_t pair = bothWords ? FindPair(caseIndex, prefixNumber, wordNumber_) : -1; pair != -1) {
        return Confirm(static_cast<std::size_t>(pair), prefixNumber, wordNumber_);
    }
    const std::ptrdiff_t main = lookups_->Find(items_, kMainStemSlot, caseIndex, wordNumber_);
    if (main == -1 && !prefixWord.empty()) {
        const std::ptrdiff_t asMain = lookups_->Find(items_, kMainStemSlot, caseIndex, prefixNumber);
        if (asMain != -1 && (word_.empty() || IsAnyForm(word_) || IsConstant(word_))) {
            if (word_.empty()) {
                Line(texts_.WordPrefix, kQuote, prefixWord, kQuote, texts_.TakenAsMain);
            } else {
                Line(texts_.WordPrefix, kQuote, prefixWord, kQuote, texts_.TakenAsMain, texts_.WordReturned, kQuote,
                     word_, kQuote, texts_.ReturnedToPhrase);
            }
            next_ = nextAfterPrefix; // the next element reads that word again
            return Confirm(static_cast<std::size_t>(asMain), std::nullopt, prefixNumber);
        }
    }
    if (main == -1) {
        return NotInCase(element, number, caseIndex);
    }
    if (prefix == main) {
        return Confirm(static_cast<std::size_t>(main), prefixNumber, wordNumber_);
    }
    Line(texts_.InvalidCombination, prefix, texts_.CombinationSeparator, main);
    Fail(TFailureReason::InvalidCombination, wordNumber_, number);
    failure_->Objects = {static_cast<std::size_t>(prefix), static_cast<std::size_t>(main)};
    failure_->ObjectCount = 2;
    endedWith_ = TOutcome::InvalidCombination;
    return TElementResult::AnalysisEnded;
}

TElementResult TAnalysis::Confirm(std::size_t object, std::optional<std::size_t> prefixWord, std::size_t word) {
    parameters_.push_back(object);
    Line(texts_.ObjectConfirmed, object);
    Take({object, prefixWord, word});
    return TElementResult::Matched;
}

// The word looked up as the main word is no main form in the element's case: a word that objects
// have in other cases fails the template, any other ends the analysis. An element without a case
// (a case code that is none of the six) has no other case either.
TElementResult TAnalysis::NotInCase(const TElement& element, std::size_t number, std::size_t caseIndex) {
    if (!word_.empty() && caseIndex < kCaseCount && IsFormInOtherCase(word_, caseIndex)) {
        Line(texts_.WordPrefix, kQuote, word_, kQuote, texts_.NotInCase, element.Param);
        Fail(TFailureReason::OtherCase, wordNumber_, number);
        return TElementResult::TemplateFailed;
    }
    Line(texts_.NoSuchWord, kQuote, word_, kQuote);
    Fail(word_.empty() ? TFailureReason::Missing : TFailureReason::Unknown, wordNumber_, number);
    endedWith_ = TOutcome::UnknownWord;
    return TElementResult::AnalysisEnded;
}

// The first object whose qualifying and main forms in the case are the two words: among those with
// the main form, which are fewer than those with a qualifying word as a rule.
// Every template that reads the two words asks again: the answer is kept with the look-ups.
std::ptrdiff_t TAnalysis::FindPair(std::size_t caseIndex, std::size_t prefixWord, std::size_t mainWord) {
    return lookups_->Pair(prefixWord, caseIndex, [&]() -> std::ptrdiff_t {
        const std::string_view prefix = words_->At(prefixWord);
        const std::string_view main = words_->At(mainWord);
        for (std::ptrdiff_t object = lookups_->Find(items_, kMainStemSlot, caseIndex, mainWord); object != -1;
             object = lookups_->Next(items_, kMainStemSlot, caseIndex, main, static_cast<std::size_t>(object))) {
            if (items_.HasForm(static_cast<std::size_t>(object), kPrefixStemSlot, prefix, caseIndex)) {
                return object;
            }
        }
        return -1;
    });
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
        Take({std::nullopt, std::nullopt, wordNumber_});
        return TElementResult::Matched;
    }
    Line(texts_.ConstantRejected);
    Fail(TFailureReason::NoFit, wordNumber_, number);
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

// The steps of the formatting, made in one pass: runs of spaces collapsed, then, unless nothing
// but one space is left, one space trimmed at each end and every letter in lower case.
void FormatForAnalysis(std::string_view phrase, TFormattedPhrase& formatted) {
    std::string& text = formatted.Text;
    text.resize(phrase.size()); // the formatted phrase is never longer
    std::size_t size = 0;
    for (std::size_t pos = 0; pos < phrase.size();) {
        if (phrase[pos] == ' ') {
            const std::size_t end = SpacesEnd(phrase, pos);
            if (pos != 0 && end != phrase.size()) {
                text[size++] = ' '; // a run at either end is trimmed
            }
            pos = end;
            continue;
        }
        const std::size_t wordEnd = std::min(phrase.find(' ', pos), phrase.size());
        LowerCaseInto(phrase.substr(pos, wordEnd - pos), text.data() + size);
        size += wordEnd - pos;
        pos = wordEnd;
    }
    formatted.HasVerb = size != 0;
    if (!formatted.HasVerb) {
        text.assign(phrase.empty() ? 0 : 1, ' '); // spaces alone collapse to one space, which stays
        return;
    }
    text.resize(size);
}

// The words that are kept are cut at once, in one walk.
void TPhraseWords::Cut(std::string_view phrase) noexcept {
    phrase_ = phrase;
    keptCount_ = 0;
    endKnown_ = false;
    wordCount_ = 0;
    farNumber_ = 0;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < phrase.size() && keptCount_ < kKept; ++pos) {
        if (phrase[pos] == ' ') {
            kept_[keptCount_++] = {start, pos - start};
            start = pos + 1;
        }
    }
    if (keptCount_ < kKept) {
        // The last word runs to the end, unless a space ends the phrase: then there is none.
        if (start < phrase.size() || start == 0) {
            kept_[keptCount_++] = {start, phrase.size() - start};
        }
        endKnown_ = true;
        wordCount_ = keptCount_;
    }
}

bool TPhraseWords::CutAt(std::size_t start, TPlace& place) const noexcept {
    if (start > phrase_.size() || (start == phrase_.size() && start != 0 && phrase_[start - 1] == ' ')) {
        return false; // past the end, or after a space that ends the phrase
    }
    const std::size_t space = phrase_.find(' ', start);
    place = {start, (space == std::string_view::npos ? phrase_.size() : space) - start};
    return true;
}

// A word beyond those kept: found one at a time from the last kept one on.
bool TPhraseWords::Find(std::size_t number) noexcept {
    if (number < keptCount_) {
        return true;
    }
    if (endKnown_ && number >= wordCount_) {
        return false;
    }
    if (farNumber_ == 0 || farNumber_ > number) {
        farNumber_ = kKept - 1;
        far_ = kept_.back();
    }
    for (TPlace place{}; farNumber_ < number; ++farNumber_) {
        if (!CutAt(far_.Start + far_.Size + 1, place)) {
            endKnown_ = true;
            wordCount_ = farNumber_ + 1;
            return false;
        }
        far_ = place;
    }
    return true;
}

std::size_t TPhraseWords::Position(std::size_t number) noexcept {
    if (Find(number)) {
        return number;
    }
    // The phrase's spaces and one: a space at its very end counts too.
    const bool endsInSpace = !phrase_.empty() && phrase_.back() == ' ';
    return wordCount_ + (endsInSpace ? 1 : 0);
}

void TPhraseLookups::Bind(std::string_view phrase) noexcept {
    if (bound_ && phrase.data() == words_.Phrase().data() && phrase.size() == words_.Phrase().size()) {
        return;
    }
    bound_ = true;
    words_.Cut(phrase);
    known_.fill(0);
    pairKnown_.fill(0);
    hashedMask_ = 0;
}

void TPhraseLookups::FetchAhead(const TItemList& items, unsigned cases) {
    if (!scope_.Whole() || cases == 0) {
        return;
    }
    std::size_t number = 1;
    for (; number < TPhraseWords::kKept && words_.Has(number); ++number) {
        static_cast<void>(Hashed(number));
    }
    items.FetchForms(std::span<const TLookupWord>(hashed_).subspan(1, number - 1), cases);
}

std::ptrdiff_t TPhraseLookups::Find(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                    std::size_t number) {
    const std::string_view word = words_.At(number);
    if (number >= TPhraseWords::kKept || caseIndex >= kCaseCount) {
        return FindUnkept(items, stemSlot, caseIndex, word);
    }
    const std::size_t kind = stemSlot == kPrefixStemSlot ? 0 : 1;
    std::uint16_t& known = known_.at(number);
    std::array<std::ptrdiff_t, 2 * kCaseCount>& found = found_.at(number);
    const std::size_t at = kind * kCaseCount + caseIndex;
    if ((known & (1U << at)) != 0) {
        return found.at(at);
    }
    if (!scope_.Whole()) {
        found.at(at) = FindInScope(items, stemSlot, caseIndex, word, false);
        known = static_cast<std::uint16_t>(known | (1U << at));
        return found.at(at);
    }
    // Both kinds at once: an object element that finds no qualifying form looks the main one up.
    const TFormsFound both = items.FindBothForms(Hashed(number), caseIndex);
    found.at(caseIndex) = both.Prefix;
    found.at(kCaseCount + caseIndex) = both.Main;
    known = static_cast<std::uint16_t>(known | (1U << caseIndex) | (1U << (kCaseCount + caseIndex)));
    return found.at(at);
}

const TLookupWord& TPhraseLookups::Hashed(std::size_t number) {
    if ((hashedMask_ & (1U << number)) == 0) {
        hashed_.at(number) = TLookupWord(words_.At(number));
        hashedMask_ |= 1U << number;
    }
    return hashed_.at(number);
}

std::ptrdiff_t TPhraseLookups::FindUnkept(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                          std::string_view word) const {
    return !scope_.Whole()               ? FindInScope(items, stemSlot, caseIndex, word, false)
           : stemSlot == kPrefixStemSlot ? items.FindPrefix(word, caseIndex)
                                         : items.FindMainWord(word, caseIndex);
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
                      TPhraseLookups& lookups, const TReportSink& report, TAnalysisResult& result,
                      std::optional<std::size_t> verbForm) {
    result.Parameters.clear();
    TAnalysis analysis(command, items, report, result.Parameters, result.Match);
    result.Outcome = analysis.Run(phrase, lookups, verbForm);
    result.Verb = analysis.Verb();
    analysis.TakeFailure(result.Failure);
}

} // namespace veltron
