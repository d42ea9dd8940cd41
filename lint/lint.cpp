#include "lint.h"

#include "analysis.h"
#include "codepage.h"
#include "phrase_trial.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace veltron {
namespace {

// How many phrases a template is tried with: one object per try for each object element, the
// first suitable objects of its case in list order.
constexpr std::size_t kTrialObjects = 3;

// ---------------------------------------------------------------------------------------------
// Texts

// Messages are composed in UTF-8 and held, as every model text, in Windows-1251. Every piece
// comes either from this source or from the model, so the conversion cannot fail.
std::string ModelText(const std::string& utf8) {
    auto bytes = Utf8ToCp1251(utf8);
    if (!bytes) {
        throw std::logic_error("lint: a message outside Windows-1251");
    }
    return std::move(*bytes);
}

std::string Quoted(std::string_view cp1251) {
    return "«" + Cp1251ToUtf8(cp1251) + "»";
}

std::string No(std::size_t number) {
    return "№" + std::to_string(number);
}

bool HasCapital(std::string_view text) noexcept {
    return std::ranges::any_of(text, [](char c) { return LowerChar(c) != c; });
}

bool HasSpace(std::string_view text) noexcept {
    return text.find(' ') != std::string_view::npos;
}

// Why a word of the model can never equal a word of a phrase: the phrase is cut at spaces and
// lower-cased, and forms and constants are compared exactly. Empty when it can.
std::string WordFault(std::string_view text) {
    const bool space = HasSpace(text);
    const bool capital = HasCapital(text);
    if (space && capital) {
        return "содержит пробел и заглавную букву, а слова фразы разделяются пробелами и приводятся к строчным";
    }
    if (space) {
        return "содержит пробел, а слова фразы разделяются пробелами";
    }
    if (capital) {
        return "содержит заглавную букву, а фраза приводится к строчным и сравнение точное";
    }
    return {};
}

std::string WordMend(std::string_view text) {
    return HasSpace(text) ? "Оставьте в ней одно слово без пробелов" : "Запишите её строчными буквами";
}

// ---------------------------------------------------------------------------------------------
// Word forms, without joining stem and ending

struct TForm {
    std::string_view Stem;
    std::string_view Ending;

    [[nodiscard]] std::size_t size() const noexcept { return Stem.size() + Ending.size(); }
    [[nodiscard]] bool empty() const noexcept { return Stem.empty() && Ending.empty(); }
    [[nodiscard]] std::string Text() const { return std::string(Stem) + std::string(Ending); }
    [[nodiscard]] bool HasCapitalOrSpace() const noexcept {
        return HasCapital(Stem) || HasCapital(Ending) || HasSpace(Stem) || HasSpace(Ending);
    }
};

// The byte at position i of a form.
char At(const TForm& form, std::size_t i) noexcept {
    return i < form.Stem.size() ? form.Stem[i] : form.Ending[i - form.Stem.size()];
}

bool SameText(const TForm& a, const TForm& b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    if (a.Stem.size() == b.Stem.size()) {
        return a.Stem == b.Stem && a.Ending == b.Ending;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (At(a, i) != At(b, i)) {
            return false;
        }
    }
    return true;
}

// FNV-1a over the bytes of the form, the same however it is split between stem and ending.
std::uint64_t HashOf(const TForm& form) noexcept {
    constexpr std::uint64_t kOffset = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffset;
    for (const std::string_view part : {form.Stem, form.Ending}) {
        for (const char c : part) {
            hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
        }
    }
    return hash;
}

// The 14 texts of one object's record, viewed in place.
class TRecordTexts {
public:
    explicit TRecordTexts(std::string_view record) noexcept {
        const char* text = record.data();
        for (std::string_view& slot : slots_) {
            const auto length = std::strlen(text);
            slot = {text, length};
            text += length + 1;
        }
    }

    [[nodiscard]] TForm Form(std::size_t stemSlot, std::size_t caseIndex) const noexcept {
        return {slots_[stemSlot], slots_[stemSlot + 1 + caseIndex]};
    }

private:
    std::array<std::string_view, kItemSlots> slots_{};
};

// The first object in list order that holds each form, for one word (prefix or main) in one case:
// what FindPrefix or FindMainWord would give. An open-addressing table of object numbers.
class TFirstHolders {
public:
    explicit TFirstHolders(std::size_t expected)
        : slots_(std::bit_ceil(std::max<std::size_t>(16, expected * 2)), kFree), mask_(slots_.size() - 1) {}

    // Records that object holds form, unless an earlier object does: then returns that one.
    std::optional<std::size_t> Insert(const TForm& form, std::size_t object, const TItemList& items,
                                      std::size_t stemSlot, std::size_t caseIndex) {
        const std::uint64_t hash = HashOf(form);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            TSlot& slot = slots_[at];
            if (slot.Object == kFreeObject) {
                slot = {hash, object};
                return std::nullopt;
            }
            if (slot.Hash == hash && SameText(FormOf(items, slot.Object, stemSlot, caseIndex), form)) {
                return slot.Object;
            }
        }
    }

    [[nodiscard]] std::optional<std::size_t> Find(const TForm& form, const TItemList& items, std::size_t stemSlot,
                                                  std::size_t caseIndex) const {
        const std::uint64_t hash = HashOf(form);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const TSlot& slot = slots_[at];
            if (slot.Object == kFreeObject) {
                return std::nullopt;
            }
            if (slot.Hash == hash && SameText(FormOf(items, slot.Object, stemSlot, caseIndex), form)) {
                return slot.Object;
            }
        }
    }

    static TForm FormOf(const TItemList& items, std::size_t object, std::size_t stemSlot, std::size_t caseIndex) {
        return TRecordTexts(items.Record(object)).Form(stemSlot, caseIndex);
    }

private:
    static constexpr std::size_t kFreeObject = static_cast<std::size_t>(-1);
    struct TSlot {
        std::uint64_t Hash;
        std::size_t Object;
    };
    static constexpr TSlot kFree{0, kFreeObject};

    std::vector<TSlot> slots_;
    std::size_t mask_;
};

// ---------------------------------------------------------------------------------------------
// The checks

// The words that name one object in one case so that an object element takes exactly that
// object: its main form alone, or its prefix form and then its main form.
using TObjectWords = std::vector<std::string>;

// What the dictionary offers one case.
struct TCaseFacts {
    bool HasMainForms = false;              // some object has a non-empty main form
    std::vector<TObjectWords> TrialObjects; // the first few objects that can be named
};

class TLinter {
public:
    TLinter(const TCommand& command, const TItemList& items) : command_(command), items_(items) {}

    std::vector<TLintFinding> Run();

private:
    void CheckVerbs();
    [[nodiscard]] std::optional<std::size_t> CaseIndexOf(std::string_view code) const;
    void CheckElement(std::size_t t, std::size_t e, const TElement& element);
    void CheckCase(std::size_t caseIndex);
    void CheckPrefixForms(std::size_t caseIndex, TFirstHolders& prefixes);
    void CheckMainForms(std::size_t caseIndex, const TFirstHolders& prefixes, TCaseFacts& facts);
    void CheckFormWords(std::size_t object, std::size_t caseIndex, const TForm& form, bool prefix);
    [[nodiscard]] bool CanTry(const TTemplate& tmpl) const;
    void TryTemplate(std::size_t t);
    [[nodiscard]] std::optional<std::string> TrialPhrase(const TTemplate& tmpl, std::size_t trial) const;

    TLintFinding& Add(TLintCode code, const std::string& message) {
        auto& findings = dictionaryPass_ ? objectFindings_ : findings_;
        TLintFinding& finding = findings.emplace_back();
        finding.Code = code;
        finding.Message = ModelText(message);
        return finding;
    }

    const TCommand& command_;
    const TItemList& items_;
    std::optional<std::string> trialVerb_;
    std::array<bool, kCaseCount> usedCases_{};
    std::array<TCaseFacts, kCaseCount> cases_{};
    std::vector<TLintFinding> findings_;
    std::vector<TLintFinding> objectFindings_;
    bool dictionaryPass_ = false;
};

std::vector<TLintFinding> TLinter::Run() {
    CheckVerbs();
    for (const auto& tmpl : command_.Templates) {
        for (const auto& element : tmpl.Elements) {
            if (element.Code == kObjectElement) {
                if (const auto caseIndex = CaseIndexOf(element.Param)) {
                    usedCases_.at(*caseIndex) = true;
                }
            }
        }
    }
    dictionaryPass_ = true;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (usedCases_.at(k)) {
            CheckCase(k);
        }
    }
    dictionaryPass_ = false;
    for (std::size_t t = 0; t < command_.Templates.size(); ++t) {
        const auto& elements = command_.Templates[t].Elements;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            CheckElement(t, e, elements[e]);
        }
        TryTemplate(t);
    }
    // The dictionary was checked one case at a time; its findings are shown object by object.
    std::ranges::stable_sort(objectFindings_, {}, [](const TLintFinding& finding) { return *finding.Object; });
    std::ranges::move(objectFindings_, std::back_inserter(findings_));
    return std::move(findings_);
}

void TLinter::CheckVerbs() {
    std::unordered_map<std::string, std::size_t> firstOfForm;
    const auto& verbs = command_.Verbs;
    for (std::size_t v = 0; v < verbs.size(); ++v) {
        const std::string& verb = verbs[v];
        if (verb.empty()) {
            Add(TLintCode::NeverMatches, "Глагол " + No(v) +
                                             " пустой, а первое слово фразы пустым не бывает: эта форма никогда не "
                                             "подойдёт. Удалите её.")
                .Verb = v;
            continue;
        }
        if (HasSpace(verb)) {
            auto& finding = Add(TLintCode::NeverMatches, "Глагол " + No(v) + " " + Quoted(verb) +
                                                             " содержит пробел, а глаголом служит только первое "
                                                             "слово фразы: эта форма никогда не подойдёт. Оставьте "
                                                             "в ней одно слово без пробелов.");
            finding.Verb = v;
            finding.Word = verb;
            continue;
        }
        const auto [first, inserted] = firstOfForm.try_emplace(LowerCase(verb), v);
        if (!inserted) {
            auto& finding = Add(TLintCode::DuplicateVerb, "Глагол " + No(v) + " " + Quoted(verb) +
                                                              " повторяет глагол " + No(first->second) +
                                                              " (регистр букв не различается): лишняя форма ничего "
                                                              "не добавляет. Удалите её.");
            finding.Verb = v;
            finding.Word = verb;
        } else if (!trialVerb_) {
            trialVerb_ = LowerCase(verb);
        }
    }
    if (!trialVerb_) {
        Add(TLintCode::NoVerbs, verbs.empty() ? "Список глаголов пуст: любая фраза заканчивается ошибкой «Нет "
                                                "глаголов в словаре». Добавьте глагол."
                                              : "Ни одна форма глагола не может подойти: любая фраза заканчивается "
                                                "на глаголе. Добавьте годную форму глагола.");
    }
}

std::optional<std::size_t> TLinter::CaseIndexOf(std::string_view code) const {
    const auto& codes = CaseCodes();
    for (std::size_t k = 0; k < codes.size(); ++k) {
        if (EqualsIgnoreCase(codes[k], code)) {
            return k;
        }
    }
    return std::nullopt;
}

void TLinter::CheckElement(std::size_t t, std::size_t e, const TElement& element) {
    const std::string where = "Шаблон " + No(t) + ", элемент " + No(e) + ": ";
    auto place = [t, e](TLintFinding& finding) -> TLintFinding& {
        finding.Template = t;
        finding.Element = e;
        return finding;
    };
    if (element.Code == kConstantElement) {
        if (element.Param.empty()) {
            place(Add(TLintCode::NeverMatches, where + "пустая константа не подходит ни к одному слову фразы, только к "
                                                       "её концу. Впишите слово или удалите элемент."))
                .Word = element.Param;
        } else if (const std::string fault = WordFault(element.Param); !fault.empty()) {
            place(Add(TLintCode::NeverMatches, where + "константа " + Quoted(element.Param) + " " + fault +
                                                   ": она никогда не подойдёт. " + WordMend(element.Param) + "."))
                .Word = element.Param;
        }
        return;
    }
    if (element.Code != kObjectElement) {
        place(Add(TLintCode::UnknownElementCode, where + "код элемента " + std::to_string(element.Code) +
                                                     " неизвестен (бывают 0 — предмет и 1 — константа): шаблон с "
                                                     "ним никогда не подойдёт. Исправьте код или удалите элемент."));
        return;
    }
    const auto caseIndex = CaseIndexOf(element.Param);
    if (!caseIndex) {
        place(Add(TLintCode::UnknownCaseCode, where + "код падежа " + Quoted(element.Param) +
                                                  " неизвестен: на этом элементе анализ всегда заканчивается "
                                                  "строкой «В словаре нет слова», и следующие шаблоны не пробуются. "
                                                  "Выберите один из падежей ИП, РП, ДП, ВП, ТП, ПП."))
            .Case = element.Param;
        return;
    }
    if (!cases_.at(*caseIndex).HasMainForms) {
        place(Add(TLintCode::CaseWithoutObjects, where + "ни у одного объекта нет основной формы в падеже " +
                                                     Cp1251ToUtf8(element.Param) +
                                                     ": на этом элементе анализ всегда заканчивается строкой «В "
                                                     "словаре нет слова», и следующие шаблоны не пробуются. Заполните "
                                                     "этот падеж у объектов или выберите другой."))
            .Case = element.Param;
    }
}

void TLinter::CheckCase(std::size_t caseIndex) {
    TFirstHolders prefixes(items_.size());
    CheckPrefixForms(caseIndex, prefixes);
    CheckMainForms(caseIndex, prefixes, cases_.at(caseIndex));
}

void TLinter::CheckFormWords(std::size_t object, std::size_t caseIndex, const TForm& form, bool prefix) {
    const std::string text = form.Text();
    auto& finding = Add(TLintCode::NeverMatches, "Объект " + No(object) + ": " + (prefix ? "префиксная" : "основная") +
                                                     " форма " + Quoted(text) + " (" +
                                                     Cp1251ToUtf8(CaseCodes()[caseIndex]) + ") " + WordFault(text) +
                                                     ": в этом падеже объект так не назвать. " + WordMend(text) + ".");
    finding.Object = object;
    finding.Case = CaseCodes()[caseIndex];
    finding.Word = text;
}

void TLinter::CheckPrefixForms(std::size_t caseIndex, TFirstHolders& prefixes) {
    const std::string& code = CaseCodes()[caseIndex];
    for (std::size_t o = 0; o < items_.size(); ++o) {
        const TForm form = TRecordTexts(items_.Record(o)).Form(kPrefixStemSlot, caseIndex);
        if (form.empty()) {
            continue; // an object without a qualifying word
        }
        if (form.HasCapitalOrSpace()) {
            CheckFormWords(o, caseIndex, form, true);
            continue;
        }
        const auto earlier = prefixes.Insert(form, o, items_, kPrefixStemSlot, caseIndex);
        if (!earlier) {
            continue;
        }
        const std::string text = form.Text();
        auto& finding = Add(TLintCode::ShadowedForm,
                            "Объект " + No(o) + ": префиксная форма " + Quoted(text) + " (" + Cp1251ToUtf8(code) +
                                ") совпадает с префиксом объекта " + No(*earlier) +
                                ": это слово всегда читается как префикс " + No(*earlier) + ", и объект " + No(o) +
                                " с ним в этом падеже даёт «Недопустимое сочетание». Измените префикс одного из "
                                "объектов.");
        finding.Object = o;
        finding.Other = *earlier;
        finding.Case = code;
        finding.Word = text;
    }
}

void TLinter::CheckMainForms(std::size_t caseIndex, const TFirstHolders& prefixes, TCaseFacts& facts) {
    const std::string& code = CaseCodes()[caseIndex];
    TFirstHolders mains(items_.size());
    for (std::size_t o = 0; o < items_.size(); ++o) {
        const TRecordTexts texts(items_.Record(o));
        const TForm form = texts.Form(kMainStemSlot, caseIndex);
        if (form.empty()) {
            continue;
        }
        facts.HasMainForms = true;
        if (form.HasCapitalOrSpace()) {
            CheckFormWords(o, caseIndex, form, false);
            continue;
        }
        const std::string text = form.Text();
        if (const auto earlier = mains.Insert(form, o, items_, kMainStemSlot, caseIndex)) {
            auto& finding =
                Add(TLintCode::ShadowedForm, "Объект " + No(o) + ": основная форма " + Quoted(text) + " (" +
                                                 Cp1251ToUtf8(code) + ") совпадает с формой объекта " + No(*earlier) +
                                                 ": анализ всегда находит " + No(*earlier) + ", и объект " + No(o) +
                                                 " в этом падеже не назвать. Измените форму одного из объектов.");
            finding.Object = o;
            finding.Other = *earlier;
            finding.Case = code;
            finding.Word = text;
            continue;
        }
        const auto captor = prefixes.Find(form, items_, kPrefixStemSlot, caseIndex);
        if (captor) {
            auto& finding = Add(TLintCode::PrefixCapturesMain,
                                "Объект " + No(o) + ": основная форма " + Quoted(text) + " (" + Cp1251ToUtf8(code) +
                                    ") — это и префикс объекта " + No(*captor) +
                                    ": элемент-предмет читает это слово как префикс и ждёт за ним основное слово, "
                                    "так что одним этим словом объект " +
                                    No(o) + " не назвать. Измените одну из форм.");
            finding.Object = o;
            finding.Other = *captor;
            finding.Case = code;
            finding.Word = text;
        }
        if (facts.TrialObjects.size() >= kTrialObjects) {
            continue;
        }
        if (!captor) {
            facts.TrialObjects.push_back({text});
            continue;
        }
        // Named with its own qualifying word, when the prefix form leads to this object.
        const TForm prefix = texts.Form(kPrefixStemSlot, caseIndex);
        if (!prefix.empty() && !prefix.HasCapitalOrSpace() &&
            prefixes.Find(prefix, items_, kPrefixStemSlot, caseIndex) == o) {
            facts.TrialObjects.push_back({prefix.Text(), text});
        }
    }
}

// A template whose own elements already cannot work is not tried: its findings say why.
bool TLinter::CanTry(const TTemplate& tmpl) const {
    return std::ranges::all_of(tmpl.Elements, [this](const TElement& element) {
        if (element.Code == kConstantElement) {
            return !element.Param.empty() && WordFault(element.Param).empty();
        }
        if (element.Code != kObjectElement) {
            return false;
        }
        const auto caseIndex = CaseIndexOf(element.Param);
        return caseIndex && !cases_.at(*caseIndex).TrialObjects.empty();
    });
}

// The verb, then for each element its constant or the words of one of the trial objects of its
// case; trial picks the object (0, 1, ...). None when no element has that many trial objects.
std::optional<std::string> TLinter::TrialPhrase(const TTemplate& tmpl, std::size_t trial) const {
    std::string phrase = *trialVerb_;
    bool anyOfThisTrial = trial == 0;
    for (const auto& element : tmpl.Elements) {
        if (element.Code == kConstantElement) {
            phrase += ' ';
            phrase += element.Param;
            continue;
        }
        const auto& objects = cases_.at(*CaseIndexOf(element.Param)).TrialObjects;
        anyOfThisTrial = anyOfThisTrial || trial < objects.size();
        for (const auto& word : objects[trial % objects.size()]) {
            phrase += ' ';
            phrase += word;
        }
    }
    return anyOfThisTrial ? std::optional(phrase) : std::nullopt;
}

void TLinter::TryTemplate(std::size_t t) {
    const TTemplate& tmpl = command_.Templates[t];
    if (!trialVerb_ || !CanTry(tmpl)) {
        return;
    }
    std::optional<TPhraseTrial> blocked;
    TCommand alone;
    alone.Verbs = {*trialVerb_};
    alone.Templates = {tmpl};
    for (std::size_t trial = 0; trial < kTrialObjects; ++trial) {
        const auto phrase = TrialPhrase(tmpl, trial);
        if (!phrase) {
            break;
        }
        if (TryPhrase(*phrase, alone, items_).MatchedTemplate != 0) {
            continue; // not a phrase of this template after all
        }
        TPhraseTrial result = TryPhrase(*phrase, command_, items_);
        if (result.MatchedTemplate == t) {
            return;
        }
        if (!blocked) {
            blocked = std::move(result);
            blocked->Phrase = *phrase;
        }
    }
    if (!blocked) {
        return;
    }
    const std::string phrase = Quoted(blocked->Phrase);
    std::string message = "Шаблон " + No(t) + " недостижим: ";
    if (blocked->MatchedTemplate) {
        const std::size_t u = *blocked->MatchedTemplate;
        message += "фразу " + phrase + ", которую он принимает, раньше распознаёт шаблон " + No(u) +
                   ". Поставьте шаблон " + No(t) + " перед шаблоном " + No(u) + " или сделайте шаблон " + No(u) +
                   " строже.";
    } else {
        const std::size_t u = blocked->EndedTemplate.value_or(0);
        message += "на фразе " + phrase + ", которую он принимает, анализ заканчивается в шаблоне " + No(u) +
                   " на элементе " + No(blocked->EndedElement.value_or(0)) +
                   (blocked->Outcome == TOutcome::InvalidCombination
                        ? " недопустимым сочетанием префикса одного объекта и основного слова другого"
                        : ": этого слова нет в словаре в падеже элемента") +
                   ", и следующие шаблоны не пробуются. Поставьте шаблон " + No(t) + " перед шаблоном " + No(u) + ".";
    }
    auto& finding = Add(TLintCode::UnreachableTemplate, message);
    finding.Template = t;
    finding.Phrase = blocked->Phrase;
    finding.EarlierTemplate = blocked->MatchedTemplate ? blocked->MatchedTemplate : blocked->EndedTemplate;
    finding.EarlierElement = blocked->EndedElement;
}

} // namespace

TLintSeverity SeverityOf(TLintCode code) noexcept {
    switch (code) {
    case TLintCode::DuplicateVerb:
    case TLintCode::UnreachableTemplate:
    case TLintCode::ShadowedForm:
    case TLintCode::PrefixCapturesMain:
        return TLintSeverity::Warning;
    case TLintCode::NoVerbs:
    case TLintCode::NeverMatches:
    case TLintCode::UnknownElementCode:
    case TLintCode::UnknownCaseCode:
    case TLintCode::CaseWithoutObjects:
        return TLintSeverity::Error;
    }
    return TLintSeverity::Error;
}

std::string_view LintCodeName(TLintCode code) noexcept {
    switch (code) {
    case TLintCode::NoVerbs:
        return "no-verbs";
    case TLintCode::DuplicateVerb:
        return "duplicate-verb";
    case TLintCode::NeverMatches:
        return "never-matches";
    case TLintCode::UnknownElementCode:
        return "unknown-element-code";
    case TLintCode::UnknownCaseCode:
        return "unknown-case-code";
    case TLintCode::CaseWithoutObjects:
        return "case-without-objects";
    case TLintCode::UnreachableTemplate:
        return "unreachable-template";
    case TLintCode::ShadowedForm:
        return "shadowed-form";
    case TLintCode::PrefixCapturesMain:
        return "prefix-captures-main";
    }
    return "unknown";
}

std::string_view LintSeverityName(TLintSeverity severity) noexcept {
    return severity == TLintSeverity::Error ? "error" : "warning";
}

std::vector<TLintFinding> LintVocabulary(const TCommand& command, const TItemList& items) {
    return TLinter(command, items).Run();
}

} // namespace veltron
