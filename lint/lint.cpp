#include "lint/lint.h"

#include "core/analysis.h"
#include "core/codepage.h"
#include "core/text_hash.h"
#include "lint/word_trial.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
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

// A model text for a message (in Windows-1251): a long one cut to its first characters and its
// length, so that a message stays readable and a long form or phrase is not copied into every
// message that names it. The finding's own fields hold the whole text.
constexpr std::size_t kShownCharacters = 40;

std::string Shown(std::string_view cp1251) {
    if (cp1251.size() <= kShownCharacters) {
        return std::string(cp1251);
    }
    return std::string(cp1251.substr(0, kShownCharacters)) + Cp1251("… (длина ") + std::to_string(cp1251.size()) + ")";
}

std::string Quoted(std::string_view cp1251) {
    return "«" + Cp1251ToUtf8(Shown(cp1251)) + "»";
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

// Whether a byte is a capital letter or a space, for the scan of every form of the dictionary.
const std::array<bool, 256>& CapitalOrSpaceBytes() {
    static const std::array<bool, 256> bytes = [] {
        std::array<bool, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            const auto c = static_cast<char>(b);
            table[b] = c == ' ' || LowerChar(c) != c;
        }
        return table;
    }();
    return bytes;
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

// The fixed texts of the findings that a large dictionary can bring by the million, converted
// once, so that their messages are put together from Windows-1251 pieces directly.
struct TFormTexts {
    std::string Object = Cp1251("Объект №");
    std::string MainForm = Cp1251(": основная форма «");
    std::string CaseOpen = Cp1251("» (");
    std::string AndObject = Cp1251(", и объект №");
    std::string SameAsMain = Cp1251(") совпадает с формой объекта №");
    std::string AlwaysFound = Cp1251(": анализ всегда находит №");
    std::string MainMend = Cp1251(" в этом падеже не назвать. Измените форму одного из объектов.");
    std::string AlsoPrefix = Cp1251(") — это и префикс объекта №");
    std::string CaptureMend = Cp1251(": это слово без следующего даёт объект №");
    std::string CaptureBefore = Cp1251(", но перед основным словом этого падежа (как в двух предметах подряд) оно "
                                       "читается как префикс №");
    std::string CaptureEnd = Cp1251(". Дайте объекту префикс или измените одну из форм.");
    std::string Name = Cp1251(": имя «");
    std::string SameName = Cp1251(") такое же, как у объекта №");
    std::string SameNameMend = Cp1251(": игрок не отличит их, и анализ всегда находит №");
    std::string SameNameEnd = Cp1251(". Добавьте одному из них префикс или измените имя.");
};

const TFormTexts& FormTexts() {
    static const TFormTexts texts;
    return texts;
}

// Pieces of Windows-1251 text and numbers (written in decimal), joined.
class TComposed {
public:
    TComposed& operator<<(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    TComposed& operator<<(std::size_t number) {
        text_ += std::to_string(number);
        return *this;
    }
    [[nodiscard]] std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// ---------------------------------------------------------------------------------------------
// Word forms, without joining stem and ending

struct TForm {
    std::string_view Stem;
    std::string_view Ending;

    [[nodiscard]] std::size_t size() const noexcept { return Stem.size() + Ending.size(); }
    [[nodiscard]] bool empty() const noexcept { return Stem.empty() && Ending.empty(); }
    [[nodiscard]] std::string Text() const { return std::string(Stem) + std::string(Ending); }
    [[nodiscard]] bool HasCapitalOrSpace() const noexcept {
        const auto& bad = CapitalOrSpaceBytes();
        auto any = [&bad](std::string_view part) {
            return std::ranges::any_of(part, [&bad](char c) { return bad[static_cast<unsigned char>(c)]; });
        };
        return any(Stem) || any(Ending);
    }
};

// One form of an object, viewed in its record: the stem's text and the case's ending after it.
// Scans only as far as that ending.
TForm FormIn(std::string_view record, std::size_t stemSlot, std::size_t caseIndex) noexcept {
    const char* text = record.data();
    for (std::size_t slot = 0; slot < stemSlot; ++slot) {
        text += std::strlen(text) + 1;
    }
    TForm form;
    form.Stem = {text, std::strlen(text)};
    text += form.Stem.size() + 1;
    for (std::size_t slot = 0; slot < caseIndex; ++slot) {
        text += std::strlen(text) + 1;
    }
    form.Ending = {text, std::strlen(text)};
    return form;
}

// The joined text of a form, in a buffer used again for the next form.
std::string_view Joined(const TForm& form, std::string& buffer) {
    buffer.assign(form.Stem);
    buffer.append(form.Ending);
    return buffer;
}

// A form that a phrase word can equal: neither empty nor holding a capital letter or a space.
bool IsPhraseWord(const TForm& form) noexcept {
    return !form.empty() && !form.HasCapitalOrSpace();
}

// The prefix and main form of one object in one case, and for each that a phrase word can equal,
// the first objects that hold it as a prefix form and as a main form (or -1).
struct TObjectForms {
    std::size_t Object = 0;
    TForm Prefix;
    TForm Main;
    std::ptrdiff_t PrefixFirst = -1;
    std::ptrdiff_t PrefixAsMain = -1;
    std::ptrdiff_t MainFirst = -1;
    std::ptrdiff_t MainAsPrefix = -1;
};

// Reads the forms of a batch of objects and looks them up, each kind of look-up for the whole
// batch at once: in a large dictionary nearly every look-up waits on memory, and so the waits
// overlap. Only the forms that a phrase word can equal are looked up.
template <std::size_t kBatch> class TBatchLookUp {
public:
    void Run(const TItemList& items, std::size_t first, std::size_t count, std::size_t caseIndex) {
        prefixes_.clear();
        mains_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view record = items.Record(first + i);
            TObjectForms& forms = forms_.at(i);
            forms = {first + i, FormIn(record, kPrefixStemSlot, caseIndex), FormIn(record, kMainStemSlot, caseIndex)};
            if (IsPhraseWord(forms.Prefix)) {
                prefixes_.push_back(i);
                Joined(forms.Prefix, texts_.at(2 * i));
            }
            if (IsPhraseWord(forms.Main)) {
                mains_.push_back(i);
                Joined(forms.Main, texts_.at(2 * i + 1));
            }
        }
        LookUp(items, caseIndex, prefixes_, 0, &TObjectForms::PrefixFirst, &TObjectForms::PrefixAsMain);
        LookUp(items, caseIndex, mains_, 1, &TObjectForms::MainAsPrefix, &TObjectForms::MainFirst);
    }

    [[nodiscard]] TObjectForms& operator[](std::size_t i) { return forms_.at(i); }

private:
    void LookUp(const TItemList& items, std::size_t caseIndex, const std::vector<std::size_t>& which, std::size_t text,
                std::ptrdiff_t TObjectForms::*asPrefix, std::ptrdiff_t TObjectForms::*asMain) {
        std::array<std::string_view, kBatch> words{};
        for (std::size_t n = 0; n < which.size(); ++n) {
            words.at(n) = texts_.at(2 * which[n] + text);
        }
        const std::span<const std::string_view> asked(words.data(), which.size());
        const std::span<std::ptrdiff_t> found(found_.data(), which.size());
        for (const bool prefix : {true, false}) {
            items.FindForms(asked, caseIndex, prefix, found);
            for (std::size_t n = 0; n < which.size(); ++n) {
                forms_.at(which[n]).*(prefix ? asPrefix : asMain) = found[n];
            }
        }
    }

    std::array<TObjectForms, kBatch> forms_{};
    std::array<std::string, 2 * kBatch> texts_{}; // the prefix and the main form of each
    std::array<std::ptrdiff_t, kBatch> found_{};
    std::vector<std::size_t> prefixes_; // the objects in the batch whose forms are looked up
    std::vector<std::size_t> mains_;
};

// What took the phrase of template t: the template that recognised it first, or the template and
// element where the analysis ended.
std::string UnreachableMessage(std::size_t t, const TWordTrial& blocked, std::string_view trialPhrase) {
    const std::string phrase = Quoted(trialPhrase);
    std::string message = "Шаблон " + No(t) + " недостижим: ";
    if (blocked.MatchedTemplate) {
        const std::size_t u = *blocked.MatchedTemplate;
        return message + "фразу " + phrase + ", которую он принимает, раньше распознаёт шаблон " + No(u) +
               ". Поставьте шаблон " + No(t) + " перед шаблоном " + No(u) + " или сделайте шаблон " + No(u) +
               " строже.";
    }
    const std::size_t u = blocked.EndedTemplate.value_or(0);
    return message + "на фразе " + phrase + ", которую он принимает, анализ заканчивается в шаблоне " + No(u) +
           " на элементе " + No(blocked.EndedElement.value_or(0)) +
           (blocked.Outcome == TOutcome::InvalidCombination
                ? " недопустимым сочетанием префикса одного объекта и основного слова другого"
                : ": этого слова нет в словаре в падеже элемента") +
           ", и следующие шаблоны не пробуются. Поставьте шаблон " + No(t) + " перед шаблоном " + No(u) + ".";
}

// ---------------------------------------------------------------------------------------------
// The checks

// The words that name one object in one case so that an object element takes exactly that
// object: its main form alone, or its prefix form and then its main form; by their numbers in the
// trials' analysis.
using TObjectWords = std::vector<std::size_t>;

// What the dictionary offers one case.
struct TCaseFacts {
    bool HasMainForms = false;              // some object has a non-empty main form
    std::vector<TObjectWords> TrialObjects; // the first few objects that can be named
};

// The first objects whose main form in a case leads to them, from which the ones that an element
// can take are chosen once the whole case is known: a later object's prefix form can still turn
// the main form into a prefix.
constexpr std::size_t kTrialCandidates = 2 * kTrialObjects;

// One command of those checked: its name as the set names it (UTF-8).
struct TLintedCommand {
    std::string_view Name;
    const TCommand* Command = nullptr;
};

// How the messages name a command: its name in Windows-1251, each character that the code page
// lacks as "?".
std::string CommandNameText(std::string_view utf8) {
    if (auto whole = Utf8ToCp1251(utf8)) {
        return std::move(*whole);
    }
    std::string text;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t length = lead < 0xC0U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
        const auto one = Utf8ToCp1251(utf8.substr(pos, length));
        text += one ? *one : std::string("?");
        pos += length;
    }
    return text;
}

// Thrown through the checks when the caller's progress asks to stop; caught where the check began.
struct TLintStopped {};

class TLinter {
public:
    TLinter(std::vector<TLintedCommand> commands, const TItemList& items, const TLintSink& sink,
            const TLintProgress* progress = nullptr)
        : commands_(std::move(commands)), items_(items), trials_(items), trialVerbs_(commands_.size()), sink_(sink),
          progress_(progress) {
        for (const TLintedCommand& command : commands_) {
            trials_.AddCommand(*command.Command);
        }
    }

    void Run();

private:
    [[nodiscard]] const TCommand& Command() const { return *commands_[current_].Command; }
    void CheckVerbs();
    void CheckVerbsAcrossCommands();
    [[nodiscard]] static std::optional<std::size_t> CaseIndexOf(std::string_view code);
    void CheckElement(std::size_t t, std::size_t e, const TElement& element);
    void CheckCase(std::size_t caseIndex);
    void CheckPrefixForm(const TObjectForms& forms, std::size_t caseIndex);
    // Whether the main form leads to this object.
    bool CheckMainForm(const TObjectForms& forms, std::size_t caseIndex);
    void CheckFormWords(std::size_t object, std::size_t caseIndex, const TForm& form, bool prefix);
    void ReportCapture(std::size_t object, std::size_t captor, std::size_t caseIndex, const TForm& form);
    [[nodiscard]] std::size_t FirstWithName(std::size_t object, std::size_t first, const TObjectForms& forms,
                                            std::size_t caseIndex);
    void ReportSameName(std::size_t object, std::size_t earlier, std::size_t caseIndex, const TObjectForms& forms);
    void ChooseTrialObjects(const std::vector<std::size_t>& candidates, std::size_t caseIndex, TCaseFacts& facts);
    [[nodiscard]] bool CanTry(const TTemplate& tmpl) const;
    void TryTemplate(std::size_t t);
    // The words after the verb, by their numbers in the trials' analysis.
    [[nodiscard]] std::optional<std::vector<std::size_t>> TrialPhrase(const TTemplate& tmpl, std::size_t trial);
    [[nodiscard]] std::string TrialPhraseText(const std::vector<std::size_t>& words) const;

    // A finding goes to the sink once the next one begins or the run ends, so that the caller can
    // fill in its numbers after Add.
    TLintFinding& Add(TLintCode code, const std::string& utf8Message) { return AddText(code, ModelText(utf8Message)); }
    // The same with the message in Windows-1251 already.
    // While a command is checked, its findings name it, and in a set of several, so do their messages.
    TLintFinding& AddText(TLintCode code, std::string message) {
        Flush();
        pending_.emplace();
        pending_->Code = code;
        if (inCommand_) {
            pending_->Command = current_;
            if (commands_.size() > 1) {
                message = Cp1251("Команда «") + CommandNameText(commands_[current_].Name) + Cp1251("»: ") + message;
            }
        }
        pending_->Message = std::move(message);
        return *pending_;
    }

    // Counts `more` units of work done, and asks the caller whether to go on once a few thousand
    // have been done since it was last asked, or at once when told to.
    enum class TAsk { Soon, Now };
    void Advance(std::size_t more, TAsk ask = TAsk::Soon) {
        constexpr std::size_t kUnitsBetweenAsks = 4096;
        done_ += more;
        if (ask == TAsk::Soon && done_ < askedAt_ + kUnitsBetweenAsks) {
            return;
        }
        askedAt_ = done_;
        if (progress_ != nullptr && *progress_ && !(*progress_)(done_, total_)) {
            pending_.reset();
            throw TLintStopped{};
        }
    }
    void CountWork(std::size_t casesUsed);

    void Flush() {
        if (pending_) {
            sink_(*pending_);
            pending_.reset();
        }
    }

    std::vector<TLintedCommand> commands_;
    const TItemList& items_;
    TWordAnalysis trials_;
    std::vector<std::optional<std::string>> trialVerbs_; // per command: the verb its trials begin with
    std::size_t current_ = 0;                            // the command being checked
    bool inCommand_ = false;                             // false while the dictionary is checked
    std::array<bool, kCaseCount> usedCases_{};
    std::array<TCaseFacts, kCaseCount> cases_{};
    // The case being checked: the objects that share a main form, each whole name's first object.
    std::unordered_map<std::string, std::size_t> names_;
    const TLintSink& sink_;
    std::optional<TLintFinding> pending_;
    const TLintProgress* progress_ = nullptr;
    std::size_t done_ = 0;
    std::size_t askedAt_ = 0;
    std::size_t total_ = 0; // an object checked in one case, or a template checked, is one unit
};

void TLinter::CountWork(std::size_t casesUsed) {
    total_ = casesUsed * items_.size();
    for (const TLintedCommand& command : commands_) {
        total_ += command.Command->Templates.size();
    }
}

void TLinter::Run() {
    inCommand_ = true;
    for (current_ = 0; current_ < commands_.size(); ++current_) {
        CheckVerbs();
    }
    CheckVerbsAcrossCommands();
    inCommand_ = false;
    for (const TLintedCommand& command : commands_) {
        for (const auto& tmpl : command.Command->Templates) {
            for (const auto& element : tmpl.Elements) {
                if (element.Code == kObjectElement) {
                    if (const auto caseIndex = CaseIndexOf(element.Param)) {
                        usedCases_.at(*caseIndex) = true;
                    }
                }
            }
        }
    }
    // The dictionary before the templates: what an element meets depends on it. Every form is
    // looked up, so the look-up tables are built at once instead of after scans.
    std::vector<std::size_t> used;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (usedCases_.at(k)) {
            used.push_back(k);
        }
    }
    CountWork(used.size());
    Advance(0, TAsk::Now);
    items_.PrepareLookups(used);
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (usedCases_.at(k)) {
            CheckCase(k);
        }
    }
    inCommand_ = true;
    for (current_ = 0; current_ < commands_.size(); ++current_) {
        for (std::size_t t = 0; t < Command().Templates.size(); ++t) {
            const auto& elements = Command().Templates[t].Elements;
            for (std::size_t e = 0; e < elements.size(); ++e) {
                CheckElement(t, e, elements[e]);
            }
            TryTemplate(t);
            Advance(1, TAsk::Now);
        }
    }
    Flush();
}

// A verb form that an earlier command holds too, compared as the analysis compares verbs: the
// phrases with it go to the earlier command first. Each form is named once in each later command.
void TLinter::CheckVerbsAcrossCommands() {
    std::unordered_map<std::string, std::size_t, TKeyedTextHash> firstCommandOf;
    for (current_ = 0; current_ < commands_.size(); ++current_) {
        const auto& verbs = Command().Verbs;
        std::unordered_map<std::string, bool, TKeyedTextHash> named;
        for (std::size_t v = 0; v < verbs.size(); ++v) {
            const std::string& verb = verbs[v];
            if (verb.empty() || HasSpace(verb)) {
                continue;
            }
            std::string key = VerbKey(verb);
            const auto [first, inserted] = firstCommandOf.try_emplace(key, current_);
            if (inserted || first->second == current_ || !named.try_emplace(std::move(key), true).second) {
                continue;
            }
            const std::string earlier = Cp1251ToUtf8(CommandNameText(commands_[first->second].Name));
            std::string message = "Глагол " + No(v) + " " + Quoted(verb) + " есть и в команде «" + earlier;
            message += "» (регистр букв не различается, ё и е — одна буква): фразу с ним эта команда получает, только "
                       "когда команда «";
            message += earlier + "» её не распознаёт. Оставьте глагол в одной из команд, если это не задумано.";
            auto& finding = Add(TLintCode::VerbInTwoCommands, message);
            finding.Verb = v;
            finding.Word = verb;
            finding.OtherCommand = first->second;
        }
    }
}

void TLinter::CheckVerbs() {
    std::unordered_map<std::string, std::size_t, TKeyedTextHash> firstOfForm;
    const auto& verbs = Command().Verbs;
    std::optional<std::string>& trialVerb = trialVerbs_[current_];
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
        const auto [first, inserted] = firstOfForm.try_emplace(VerbKey(verb), v);
        if (!inserted) {
            auto& finding = Add(TLintCode::DuplicateVerb,
                                "Глагол " + No(v) + " " + Quoted(verb) + " повторяет глагол " + No(first->second) +
                                    " (регистр букв не различается, ё и е — одна буква): лишняя форма ничего "
                                    "не добавляет. Удалите её.");
            finding.Verb = v;
            finding.Word = verb;
        } else if (!trialVerb) {
            trialVerb = LowerCase(verb);
        }
    }
    if (trialVerb) {
        return;
    }
    if (commands_.size() > 1) {
        // Commands without verb forms are passed over: no phrase ever reaches this one.
        Add(TLintCode::NoVerbs, "ни одна форма глагола не может подойти, так что ни одна фраза не достаётся этой "
                                "команде. Добавьте годную форму глагола.");
    } else {
        Add(TLintCode::NoVerbs, verbs.empty() ? "Список глаголов пуст: любая фраза заканчивается ошибкой «Нет "
                                                "глаголов в словаре». Добавьте глагол."
                                              : "Ни одна форма глагола не может подойти: любая фраза заканчивается "
                                                "на глаголе. Добавьте годную форму глагола.");
    }
}

std::optional<std::size_t> TLinter::CaseIndexOf(std::string_view code) {
    const std::size_t index = veltron::CaseIndexOf(code);
    return index == kCaseCount ? std::nullopt : std::optional<std::size_t>(index);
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

// One pass over the objects: each object's prefix form, then its main form, each looked up to see
// which object holds it first. A main form that a later object's prefix form captures is found
// when that prefix form comes.
void TLinter::CheckCase(std::size_t caseIndex) {
    constexpr std::size_t kBatch = 64;
    TBatchLookUp<kBatch> batch;
    std::vector<std::size_t> candidates;
    names_.clear();
    for (std::size_t first = 0; first < items_.size(); first += kBatch) {
        const std::size_t count = std::min(kBatch, items_.size() - first);
        Advance(count);
        batch.Run(items_, first, count, caseIndex);
        for (std::size_t i = 0; i < count; ++i) {
            CheckPrefixForm(batch[i], caseIndex);
            if (CheckMainForm(batch[i], caseIndex) && candidates.size() < kTrialCandidates) {
                candidates.push_back(first + i);
            }
        }
    }
    ChooseTrialObjects(candidates, caseIndex, cases_.at(caseIndex));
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

// The object's main form, its whole name, is another object's prefix form: alone it names the
// object, but before a main word of the case it is read as the other's qualifying word.
void TLinter::ReportCapture(std::size_t object, std::size_t captor, std::size_t caseIndex, const TForm& form) {
    const std::string& code = CaseCodes()[caseIndex];
    const TFormTexts& texts = FormTexts();
    std::string text = form.Text();
    auto& finding = AddText(TLintCode::PrefixIsLoneName,
                            (TComposed() << texts.Object << object << texts.MainForm << Shown(text) << texts.CaseOpen
                                         << code << texts.AlsoPrefix << captor << texts.CaptureMend << object
                                         << texts.CaptureBefore << captor << texts.CaptureEnd)
                                .Take());
    finding.Object = object;
    finding.Other = captor;
    finding.Case = code;
    finding.Word = std::move(text);
}

// An object without a qualifying word has the empty prefix form, which is no word of a phrase.
void TLinter::CheckPrefixForm(const TObjectForms& forms, std::size_t caseIndex) {
    const std::size_t o = forms.Object;
    if (forms.Prefix.empty()) {
        return;
    }
    if (forms.Prefix.HasCapitalOrSpace()) {
        CheckFormWords(o, caseIndex, forms.Prefix, true);
        return;
    }
    // Objects that share a qualifying word are told apart by their main words (the pair rule); only
    // the first with it may meet an earlier object whose lone name is the same word.
    if (static_cast<std::size_t>(forms.PrefixFirst) != o) {
        return;
    }
    const std::ptrdiff_t captured = forms.PrefixAsMain;
    if (captured != -1 && static_cast<std::size_t>(captured) < o &&
        FormIn(items_.Record(static_cast<std::size_t>(captured)), kPrefixStemSlot, caseIndex).empty()) {
        ReportCapture(static_cast<std::size_t>(captured), o, caseIndex, forms.Prefix);
    }
}

// The first object up to `object` whose qualifying and main forms in the case are those of
// `object`, among the objects that share its main form with `first`, the first of them: each is
// kept under its whole name as it comes.
std::size_t TLinter::FirstWithName(std::size_t object, std::size_t first, const TObjectForms& forms,
                                   std::size_t caseIndex) {
    const auto key = [](const TForm& prefix, const TForm& main) {
        std::string text = prefix.Text() + '\0' + main.Text();
        std::ranges::transform(text, text.begin(), FoldYo);
        return text;
    };
    const std::string_view firstRecord = items_.Record(first);
    names_.try_emplace(
        key(FormIn(firstRecord, kPrefixStemSlot, caseIndex), FormIn(firstRecord, kMainStemSlot, caseIndex)), first);
    return names_.try_emplace(key(forms.Prefix, forms.Main), object).first->second;
}

void TLinter::ReportSameName(std::size_t object, std::size_t earlier, std::size_t caseIndex,
                             const TObjectForms& forms) {
    const std::string& code = CaseCodes()[caseIndex];
    const TFormTexts& texts = FormTexts();
    std::string name = forms.Prefix.empty() ? forms.Main.Text() : forms.Prefix.Text() + ' ' + forms.Main.Text();
    auto& finding = AddText(TLintCode::SameName, (TComposed() << texts.Object << object << texts.Name << Shown(name)
                                                              << texts.CaseOpen << code << texts.SameName << earlier
                                                              << texts.SameNameMend << earlier << texts.SameNameEnd)
                                                     .Take());
    finding.Object = object;
    finding.Other = earlier;
    finding.Case = code;
    finding.Word = forms.Main.Text();
}

bool TLinter::CheckMainForm(const TObjectForms& forms, std::size_t caseIndex) {
    const std::size_t o = forms.Object;
    if (forms.Main.empty()) {
        return false;
    }
    cases_.at(caseIndex).HasMainForms = true;
    if (forms.Main.HasCapitalOrSpace()) {
        CheckFormWords(o, caseIndex, forms.Main, false);
        return false;
    }
    if (const auto first = static_cast<std::size_t>(forms.MainFirst); first != o) {
        // With a qualifying word the object is named by both words, unless an earlier one has both.
        if (const std::size_t same = FirstWithName(o, first, forms, caseIndex); same != o) {
            ReportSameName(o, same, caseIndex, forms);
            return false;
        }
        if (!forms.Prefix.empty()) {
            return false;
        }
        const std::string& code = CaseCodes()[caseIndex];
        const TFormTexts& texts = FormTexts();
        std::string text = forms.Main.Text();
        auto& finding = AddText(TLintCode::ShadowedForm,
                                (TComposed() << texts.Object << o << texts.MainForm << Shown(text) << texts.CaseOpen
                                             << code << texts.SameAsMain << first << texts.AlwaysFound << first
                                             << texts.AndObject << o << texts.MainMend)
                                    .Take());
        finding.Object = o;
        finding.Other = first;
        finding.Case = code;
        finding.Word = std::move(text);
        return false;
    }
    const std::ptrdiff_t captor = forms.MainAsPrefix;
    if (captor != -1 && static_cast<std::size_t>(captor) <= o && forms.Prefix.empty()) {
        ReportCapture(o, static_cast<std::size_t>(captor), caseIndex, forms.Main);
    }
    return true;
}

// Each candidate is named by its main form alone, or, when that word is read as a prefix, by its
// own prefix form and then its main form; one that neither names is left out.
void TLinter::ChooseTrialObjects(const std::vector<std::size_t>& candidates, std::size_t caseIndex, TCaseFacts& facts) {
    for (const std::size_t object : candidates) {
        if (facts.TrialObjects.size() >= kTrialObjects) {
            return;
        }
        const std::string_view record = items_.Record(object);
        const TForm main = FormIn(record, kMainStemSlot, caseIndex);
        const std::string mainText = main.Text();
        if (items_.FindPrefix(mainText, caseIndex) == -1) {
            facts.TrialObjects.push_back({trials_.Word(mainText)});
            continue;
        }
        const TForm prefix = FormIn(record, kPrefixStemSlot, caseIndex);
        if (prefix.empty() || prefix.HasCapitalOrSpace()) {
            continue;
        }
        const std::string prefixText = prefix.Text();
        if (items_.FindPrefix(prefixText, caseIndex) == static_cast<std::ptrdiff_t>(object)) {
            facts.TrialObjects.push_back({trials_.Word(prefixText), trials_.Word(mainText)});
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

// For each element its constant or the words of one of the trial objects of its case; trial picks
// the object (0, 1, ...). None when no element has that many trial objects.
std::optional<std::vector<std::size_t>> TLinter::TrialPhrase(const TTemplate& tmpl, std::size_t trial) {
    std::vector<std::size_t> words;
    bool anyOfThisTrial = trial == 0;
    for (const auto& element : tmpl.Elements) {
        if (element.Code == kConstantElement) {
            words.push_back(trials_.Word(element.Param));
            continue;
        }
        const auto& objects = cases_.at(*CaseIndexOf(element.Param)).TrialObjects;
        anyOfThisTrial = anyOfThisTrial || trial < objects.size();
        const TObjectWords& named = objects[trial % objects.size()];
        words.insert(words.end(), named.begin(), named.end());
    }
    return anyOfThisTrial ? std::optional(std::move(words)) : std::nullopt;
}

std::string TLinter::TrialPhraseText(const std::vector<std::size_t>& words) const {
    std::string phrase = *trialVerbs_[current_];
    for (const std::size_t word : words) {
        phrase += ' ';
        phrase += trials_.Text(word);
    }
    return phrase;
}

// Each phrase is tried first on the template alone, then on the templates up to it: those after it
// are never reached by a phrase that it takes.
void TLinter::TryTemplate(std::size_t t) {
    const TTemplate& tmpl = Command().Templates[t];
    if (!trialVerbs_[current_] || !CanTry(tmpl)) {
        return;
    }
    std::optional<TWordTrial> blocked;
    std::vector<std::size_t> blockedWords;
    for (std::size_t trial = 0; trial < kTrialObjects; ++trial) {
        auto words = TrialPhrase(tmpl, trial);
        if (!words) {
            break;
        }
        if (trials_.Run(*words, t, 1, current_).MatchedTemplate != 0) {
            continue; // not a phrase of this template after all
        }
        TWordTrial result = trials_.Run(*words, 0, t + 1, current_);
        if (result.MatchedTemplate == t) {
            return;
        }
        if (!blocked) {
            blocked = std::move(result);
            blockedWords = std::move(*words);
        }
    }
    if (!blocked) {
        return;
    }
    std::string phrase = TrialPhraseText(blockedWords);
    auto& finding = Add(TLintCode::UnreachableTemplate, UnreachableMessage(t, *blocked, phrase));
    finding.Template = t;
    finding.Phrase = std::move(phrase);
    finding.EarlierTemplate = blocked->MatchedTemplate ? blocked->MatchedTemplate : blocked->EndedTemplate;
    finding.EarlierElement = blocked->EndedElement;
}

} // namespace

TLintSeverity SeverityOf(TLintCode code) noexcept {
    switch (code) {
    case TLintCode::DuplicateVerb:
    case TLintCode::UnreachableTemplate:
    case TLintCode::ShadowedForm:
    case TLintCode::PrefixIsLoneName:
    case TLintCode::SameName:
    case TLintCode::VerbInTwoCommands:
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
    case TLintCode::PrefixIsLoneName:
        return "prefix-is-lone-name";
    case TLintCode::SameName:
        return "same-name";
    case TLintCode::VerbInTwoCommands:
        return "verb-in-two-commands";
    }
    return "unknown";
}

std::string_view LintSeverityName(TLintSeverity severity) noexcept {
    return severity == TLintSeverity::Error ? "error" : "warning";
}

void LintVocabulary(const TCommand& command, const TItemList& items, const TLintSink& sink) {
    TLinter({{{}, &command}}, items, sink).Run();
}

void LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items, const TLintSink& sink) {
    std::vector<TLintedCommand> linted;
    linted.reserve(commands.size());
    for (const TNamedCommand& command : commands) {
        linted.push_back({command.Name, &command.Command});
    }
    TLinter(std::move(linted), items, sink).Run();
}

bool LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items, const TLintSink& sink,
                    const TLintProgress& progress) {
    std::vector<TLintedCommand> linted;
    linted.reserve(commands.size());
    for (const TNamedCommand& command : commands) {
        linted.push_back({command.Name, &command.Command});
    }
    try {
        TLinter(std::move(linted), items, sink, &progress).Run();
    } catch (const TLintStopped&) {
        return false;
    }
    return true;
}

std::vector<TLintFinding> LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items) {
    std::vector<TLintFinding> findings;
    LintCommandSet(commands, items, [&findings](const TLintFinding& finding) { findings.push_back(finding); });
    return findings;
}

std::vector<TLintFinding> LintVocabulary(const TCommand& command, const TItemList& items) {
    std::vector<TLintFinding> findings;
    LintVocabulary(command, items, [&findings](const TLintFinding& finding) { findings.push_back(finding); });
    return findings;
}

} // namespace veltron
