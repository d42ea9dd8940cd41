// The analysis against a plain reading of its rules: every look-up a walk through the whole list,
// on random dictionaries whose objects share nouns and qualifying words and whose adjectives are
// also nouns of their own, so that the pair rule, a qualifying word taken as the main word and
// words of other cases come up all the time; with and without a scope of the objects at hand.
#include "tests/core/core_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veltron {
namespace {

using test::W;

// The rules, read plainly.
class TReference {
public:
    // Keeps references, so the command, the objects and the scope must outlive this object; a
    // temporary scope would dangle. A scope without a value means that every object is at hand.
    TReference(const TCommand& command, const std::vector<TItem>& items,
               const std::optional<std::vector<std::size_t>>& scope)
        : command_(command), items_(items), scope_(scope) {}

    // Produces the result and, in step with it, the report lines in the code page, appended to
    // lines. Each early return leaves before the templates are read, with a failure that names no
    // template; from there on Templates and its helpers fill the result through result_.
    TAnalysisResult Run(std::string_view typed, std::vector<std::string>& lines) {
        lines_ = &lines;
        TAnalysisResult result;
        if (command_.Verbs.empty()) {
            Line("ОШИБКА: Нет глаголов в словаре!");
            result.Outcome = TOutcome::NoVerbs;
            result.Failure = OnOutcome(TFailureReason::NoVerbs, "");
            return result;
        }
        Line("[Форматирование фразы...]");
        TFormattedPhrase formatted;
        FormatForAnalysis(typed, formatted);
        if (!formatted.HasVerb) {
            Line("ОШИБКА: В фразе должен быть глагол!");
            result.Outcome = TOutcome::NoVerbInPhrase;
            result.Failure = OnOutcome(TFailureReason::NoVerbInPhrase, "");
            return result;
        }
        Line("Форматированная фраза: ", Quoted(formatted.Text));
        words_.clear();
        // Splitting at each space relies on single spaces between the words: two in a row would
        // give an empty word, which the steps below take for the end of the phrase.
        std::istringstream split(formatted.Text);
        for (std::string word; std::getline(split, word, ' ');) {
            words_.push_back(word);
        }
        Line("[Распознавание глагола...]");
        Line("Глагол: ", Quoted(words_[0]));
        Line("[Поиск глагола среди синонимов...]");
        for (std::size_t v = 0; v < command_.Verbs.size() && !result.Verb; ++v) {
            if (SameLettersIgnoreCase(command_.Verbs[v], words_[0])) {
                result.Verb = v;
            }
        }
        if (!result.Verb) {
            Line("Глагол не найден в списке синонимов!");
            result.Outcome = TOutcome::UnknownVerb;
            result.Failure = OnOutcome(TFailureReason::UnknownVerb, words_[0]);
            return result;
        }
        result_ = &result;
        result.Outcome = Templates();
        if (result.Outcome == TOutcome::Recognised) {
            result.Failure.reset();
        } else {
            // Elements may still hold what the last template took before it failed. Parameters
            // stay, because they collect the objects of failed templates too.
            result.Match = TMatch();
            result.Failure = failure_;
        }
        // An unknown word or an invalid combination breaks off in the middle of a template, and
        // the report then has no footer.
        if (result.Outcome == TOutcome::Recognised || result.Outcome == TOutcome::NotRecognised ||
            result.Outcome == TOutcome::NoTemplates) {
            for (const std::string& line : test::FooterLines()) {
                lines.push_back(W(line));
            }
        }
        return result;
    }

private:
    // Failed gives up the current template and goes on to the next; Ended stops the whole
    // analysis, with the outcome left in ended_.
    enum class TStep { Matched, Failed, Ended };

    TOutcome Templates() {
        if (command_.Templates.empty()) {
            failure_ = OnOutcome(TFailureReason::NoTemplates, "");
            return TOutcome::NoTemplates;
        }
        for (std::size_t t = 0; t < command_.Templates.size(); ++t) {
            template_ = t;
            Line("[Чтение шаблона...]");
            // Word 0 is the verb; each template reads the phrase from word 1 again.
            pos_ = 1;
            // Cleared per template, unlike the parameters: after template 0 took object 3 and
            // failed, template 1 starts with no elements but with {3} in Parameters.
            result_->Match.Elements.clear();
            const std::vector<TElement>& elements = command_.Templates[t].Elements;
            bool failed = false;
            for (std::size_t j = 0; j < elements.size() && !failed; ++j) {
                const TStep step = Element(elements[j], j);
                if (step == TStep::Ended) {
                    return ended_;
                }
                failed = step == TStep::Failed;
            }
            if (!failed) {
                // All elements fitted, and the phrase is consumed when no word is left. A template
                // without elements thus fits a phrase of the verb alone: position 1, one word.
                if (pos_ >= words_.size()) {
                    Line("Анализ завершён");
                    Recognised(t);
                    return TOutcome::Recognised;
                }
                Line("Шаблон не подходит: фраза длиннее");
                // No element refused the word, so the failure carries the number one past the last
                // element, together with the first word left over; for a template of one element
                // that is element 1.
                Fail(TFailureReason::NoFit, words_[pos_], pos_, elements.size());
            }
            Line("[Поиск следуюшего шаблона...]");
            Line(std::string(50, '-'));
            if (t + 1 == command_.Templates.size()) {
                Line("Шаблоны закончились: фраза нераспознана!");
            }
        }
        return TOutcome::NotRecognised;
    }

    TStep Element(const TElement& element, std::size_t j) {
        if (element.Code == kConstantElement) {
            Line("Найден элемент шаблона №" + std::to_string(j) + ": константа (", Quoted(element.Param), ")");
            const std::string word = Read();
            if (SameLetters(word, element.Param)) {
                Line("Константа принята");
                result_->Match.Elements.push_back({std::nullopt, std::nullopt, word});
                return TStep::Matched;
            }
            Line("Константа не подходит!");
            Fail(TFailureReason::NoFit, word, read_, j);
            return TStep::Failed;
        }
        if (element.Code != kObjectElement) {
            Line("Найден элемент шаблона №" + std::to_string(j) + ": неизвестный код элемента " +
                 std::to_string(element.Code) + ", шаблон не подходит!");
            // This element reads no word, so read_ would be that of an earlier element; the
            // position is that of the next word, or the number of words at the end of the phrase.
            Fail(TFailureReason::NoFit, "", std::min(pos_, words_.size()), j);
            return TStep::Failed;
        }
        // This is kCaseCount if the code is no case; First then finds nothing for any word, and
        // the element ends the analysis with UnknownWord.
        const std::size_t k = CaseOf(element.Param);
        Line("Найден элемент шаблона №" + std::to_string(j) + ": существительное (", element.Param, ")");
        const std::string first = Read();
        Line("[Поиск префикса в словаре...]");
        // An object without a qualifying word has an empty form here, so an empty word at the end
        // of the phrase can find one. That is why the steps below ask whether first is empty.
        const std::ptrdiff_t prefix = First(kPrefixStemSlot, first, k);
        if (prefix == -1) {
            Line("Префикс не найден");
            Line("[Поиск основного слова в словаре...]");
            const std::ptrdiff_t main = First(kMainStemSlot, first, k);
            return main == -1 ? NotInCase(first, element.Param, k, j) : Confirm(main, std::nullopt, first);
        }
        Line("Префикс найден у объекта №" + std::to_string(prefix));
        const std::size_t afterFirst = pos_;
        const std::string second = Read();
        Line("[Поиск основного слова в словаре...]");
        if (!first.empty() && !second.empty()) {
            // The pair rule: an object that has both forms goes before the first holder of each.
            // With 0 «золотой ключ» and 1 «золотой сундук», the words «золотой сундук» find prefix
            // 0 and main word 1 on their own and would be an invalid combination; here object 1 is
            // confirmed.
            for (std::size_t o = 0; o < items_.size(); ++o) {
                if (Exists(o) && SameLetters(Form(o, kPrefixStemSlot, k), first) &&
                    SameLetters(Form(o, kMainStemSlot, k), second)) {
                    return Confirm(static_cast<std::ptrdiff_t>(o), first, second);
                }
            }
        }
        const std::ptrdiff_t main = First(kMainStemSlot, second, k);
        if (main == -1 && !first.empty()) {
            const std::ptrdiff_t asMain = First(kMainStemSlot, first, k);
            // The first word may be a whole name, as «золотой» in «взять золотой ключом» for ВП
            // and ТП when some object is called just that: «ключом» is no ВП form but is one in
            // ТП, so it goes back for the next element. A second word that is neither a form in
            // some case nor a constant of the command is not given back and ends as unknown.
            if (asMain != -1 && (second.empty() || IsForm(second, kCaseCount) || IsConstant(second))) {
                std::string line = W("Слово ") + Quoted(first) + W(" принято как основное");
                if (!second.empty()) {
                    line += W("; слово ") + Quoted(second) + W(" возвращено во фразу");
                }
                lines_->push_back(line);
                pos_ = afterFirst;
                return Confirm(asMain, std::nullopt, first);
            }
        }
        if (main == -1) {
            return NotInCase(second, element.Param, k, j);
        }
        if (prefix == main) {
            return Confirm(main, first, second);
        }
        Line("Недопустимое сочетание: №" + std::to_string(prefix) + " - №" + std::to_string(main));
        Fail(TFailureReason::InvalidCombination, second, read_, j);
        // Fail starts with an empty list, so the numbers go in after it. Neither is -1 at this
        // point, which keeps the casts from wrapping.
        failure_->Objects = {static_cast<std::size_t>(prefix), static_cast<std::size_t>(main)};
        ended_ = TOutcome::InvalidCombination;
        return TStep::Ended;
    }

    // A known form in another case fails just this template, as a later one may ask for that case:
    // after «ключом» under ВП the next template is tried. A word with no form at all ends the
    // analysis at once.
    TStep NotInCase(const std::string& word, const std::string& code, std::size_t k, std::size_t j) {
        if (!word.empty() && k < kCaseCount && IsForm(word, k)) {
            lines_->push_back(W("Слово ") + Quoted(word) + W(" есть в словаре, но не в падеже ") + code);
            Fail(TFailureReason::OtherCase, word, read_, j);
            return TStep::Failed;
        }
        Line("В словаре нет слова ", Quoted(word));
        Fail(word.empty() ? TFailureReason::Missing : TFailureReason::Unknown, word, read_, j);
        ended_ = TOutcome::UnknownWord;
        return TStep::Ended;
    }

    TStep Confirm(std::ptrdiff_t object, std::optional<std::string> prefix, const std::string& word) {
        const auto number = static_cast<std::size_t>(object);
        result_->Parameters.push_back(number);
        Line("Объект подтверждён; добавлен в список параметров: №" + std::to_string(number));
        result_->Match.Elements.push_back({number, std::move(prefix), word});
        return TStep::Matched;
    }

    // Runs after each element of the template has matched, and each match adds one entry, so
    // elements and match.Elements run in parallel by j.
    void Recognised(std::size_t t) {
        TMatch& match = result_->Match;
        match.Template = t;
        const std::vector<TElement>& elements = command_.Templates[t].Elements;
        for (std::size_t j = 0; j < elements.size(); ++j) {
            const TMatchedElement& element = match.Elements[j];
            if (!element.Object) {
                continue;
            }
            match.Objects.push_back(*element.Object);
            const std::size_t k = CaseOf(elements[j].Param);
            // One list for each taken object, in the order of Objects: all objects at hand whose
            // forms fit the words typed. «ключ» typed alone fits both «ключ» and «золотой ключ»,
            // while a typed «золотой» before it leaves just the latter.
            std::vector<std::size_t>& candidates = match.Candidates.emplace_back();
            for (std::size_t o = 0; o < items_.size(); ++o) {
                if (Exists(o) && SameLetters(Form(o, kMainStemSlot, k), element.Word) &&
                    (!element.Prefix || SameLetters(Form(o, kPrefixStemSlot, k), *element.Prefix))) {
                    candidates.push_back(o);
                }
            }
        }
    }

    // Past the last word it yields an empty one and pos_ stays; read_ is then the number of words,
    // so a failure points behind the phrase.
    std::string Read() {
        Line("[Чтение фразы...]");
        read_ = std::min(pos_, words_.size());
        const std::string word = pos_ < words_.size() ? words_[pos_++] : std::string();
        Line("Получено слово из фразы: ", Quoted(word));
        return word;
    }

    [[nodiscard]] bool Exists(std::size_t object) const {
        return !scope_ || std::find(scope_->begin(), scope_->end(), object) != scope_->end();
    }

    // The endings follow their stem in the item, one slot per case; k must be below kCaseCount or
    // the index leaves them.
    [[nodiscard]] std::string Form(std::size_t object, std::size_t stemSlot, std::size_t k) const {
        return items_[object][stemSlot] + items_[object][stemSlot + 1 + k];
    }

    // The lowest number wins among objects that share a form. With k equal to kCaseCount the loop
    // does not run, which makes an unknown case code find nothing.
    [[nodiscard]] std::ptrdiff_t First(std::size_t stemSlot, const std::string& word, std::size_t k) const {
        for (std::size_t o = 0; k < kCaseCount && o < items_.size(); ++o) {
            if (Exists(o) && SameLetters(Form(o, stemSlot, k), word)) {
                return static_cast<std::ptrdiff_t>(o);
            }
        }
        return -1;
    }

    // A form of either kind in a case other than `except` (kCaseCount: in any case).
    [[nodiscard]] bool IsForm(const std::string& word, std::size_t except) const {
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            if (c != except && (First(kPrefixStemSlot, word, c) != -1 || First(kMainStemSlot, word, c) != -1)) {
                return true;
            }
        }
        return false;
    }

    // Looks through the templates of the whole command, not just the one being tried, so whether a
    // word is given back does not depend on the current template.
    [[nodiscard]] bool IsConstant(const std::string& word) const {
        for (const TTemplate& tmpl : command_.Templates) {
            for (const TElement& element : tmpl.Elements) {
                if (element.Code == kConstantElement && SameLetters(element.Param, word)) {
                    return true;
                }
            }
        }
        return false;
    }

    static std::size_t CaseOf(const std::string& code) {
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            if (EqualsIgnoreCase(CaseCodes()[k], code)) {
                return k;
            }
        }
        return kCaseCount;
    }

    // Overwrites the failure before it, so in the end the last template that failed gives the
    // reason.
    void Fail(TFailureReason reason, const std::string& word, std::size_t position, std::size_t element) {
        failure_ = TFailure{reason, word, position, template_, element, {}};
    }

    static TFailure OnOutcome(TFailureReason reason, const std::string& word) {
        return TFailure{reason, word, 0, std::nullopt, std::nullopt, {}};
    }

    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    // A line from UTF-8 parts and parts already in the code page.
    void Line(const std::string& utf8) { lines_->push_back(W(utf8)); }
    // Words of the phrase are already in the code page and go in as they are; W would take them
    // for UTF-8.
    void Line(const std::string& utf8, const std::string& bytes, const std::string& utf8After = "") {
        lines_->push_back(W(utf8) + bytes + W(utf8After));
    }

    const TCommand& command_;
    const std::vector<TItem>& items_;
    const std::optional<std::vector<std::size_t>>& scope_;
    std::vector<std::string>* lines_ = nullptr;
    TAnalysisResult* result_ = nullptr;
    std::vector<std::string> words_;
    std::size_t pos_ = 1;
    std::size_t read_ = 0;
    std::size_t template_ = 0;
    std::optional<TFailure> failure_;
    TOutcome ended_ = TOutcome::UnknownWord;
};

// Dictionaries of nouns and adjectives from short lists, declined with two sets of endings.
class TRandomVocabulary {
public:
    // The seed fixes the values of the engine, but how uniform_int_distribution maps them is up to
    // the standard library, so a seed is repeatable for certain just with the same library.
    explicit TRandomVocabulary(unsigned seed) : random_(seed) {}

    std::vector<TItem> Dictionary(std::size_t count) {
        std::vector<TItem> items;
        for (std::size_t i = 0; i < count; ++i) {
            TItem item{};
            const bool adjectiveAsNoun = Below(5) == 0; // «золотой» as a coin of its own
            if (adjectiveAsNoun) {
                Decline(item, kMainStemSlot, Pick(kAdjectives), kAdjectiveEndings);
            } else {
                // Endings are drawn regardless of the stem, so forms such as «дверьа» arise; that
                // does not matter, since both sides compare stem plus ending.
                Decline(item, kMainStemSlot, Pick(kNouns), Below(2) == 0 ? kMasculineEndings : kFeminineEndings);
                if (Below(3) != 0) {
                    Decline(item, kPrefixStemSlot, Pick(kAdjectives), kAdjectiveEndings);
                }
            }
            items.push_back(item);
        }
        return items;
    }

    TCommand Command() {
        TCommand command;
        command.Verbs = {W("взять")};
        const std::size_t templates = Below(4);
        for (std::size_t t = 0; t < templates; ++t) {
            TTemplate tmpl;
            const std::size_t elements = Below(4);
            for (std::size_t e = 0; e < elements; ++e) {
                if (Below(4) == 0) {
                    tmpl.Elements.push_back({kConstantElement, W(Pick(kConstants))});
                } else if (Below(25) == 0) {
                    tmpl.Elements.push_back({7, ""}); // only a file brings such an element
                } else {
                    tmpl.Elements.push_back({kObjectElement, W(Pick(kCodes))});
                }
            }
            command.Templates.push_back(tmpl);
        }
        return command;
    }

    // The verb and a few words: forms of the dictionary's words in any case, constants, strangers.
    std::string Phrase(const std::vector<TItem>& items) {
        std::string phrase = Below(10) == 0 ? W("возьми") : W("взять");
        const std::size_t words = Below(5);
        for (std::size_t w = 0; w < words; ++w) {
            phrase += ' ';
            const std::size_t kind = Below(6);
            // An empty dictionary has to leave here, since Below(0) would wrap its bound around.
            if (kind == 0 || items.empty()) {
                phrase += W(Below(2) == 0 ? Pick(kConstants) : "лампу");
                continue;
            }
            const TItem& item = items[Below(items.size())];
            // For an object without a qualifying word this adds nothing, leaving a stray space in
            // the phrase for the formatting to deal with.
            const std::size_t stemSlot = kind == 1 ? kPrefixStemSlot : kMainStemSlot;
            const std::size_t k = Below(kCaseCount);
            phrase += item[stemSlot] + item[stemSlot + 1 + k];
        }
        return phrase;
    }

    // No value means all objects, whereas an empty list, which can come out too, means none. With
    // 3 objects the numbers 0 to 4 are drawn from.
    std::optional<std::vector<std::size_t>> Scope(std::size_t objects) {
        if (Below(2) == 0) {
            return std::nullopt;
        }
        std::vector<std::size_t> scope;
        for (std::size_t o = 0; o < objects + 2; ++o) { // numbers beyond the list count for nothing
            if (Below(3) != 0) {
                scope.push_back(o);
                if (Below(8) == 0) {
                    scope.push_back(o); // repeats too
                }
            }
        }
        return scope;
    }

    // Yields 0 to bound - 1, so bound must be at least 1. Each call moves the engine on: a call
    // added anywhere changes what a seed produces after it.
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

private:
    using TEndingSet = std::array<const char*, kCaseCount>;
    static constexpr TEndingSet kAdjectiveEndings = {"ой", "ого", "ому", "ой", "ым", "ом"};
    static constexpr TEndingSet kMasculineEndings = {"", "а", "у", "", "ом", "е"};
    static constexpr TEndingSet kFeminineEndings = {"а", "и", "е", "у", "ой", "е"};
    static constexpr std::array<const char*, 4> kNouns = {"ключ", "сундук", "дверь", "решётк"};
    static constexpr std::array<const char*, 3> kAdjectives = {"золот", "стар", "ржав"};
    // «золотой» and «ключом» are also forms of dictionary words, so one word can fit a constant
    // and an object.
    static constexpr std::array<const char*, 4> kConstants = {"со", "ключом", "золотой", "и"};
    static constexpr std::array<const char*, 4> kCodes = {"ИП", "ВП", "ТП", "вп"};

    template <std::size_t N> const char* Pick(const std::array<const char*, N>& list) { return list[Below(N)]; }

    static void Decline(TItem& item, std::size_t stemSlot, const char* stem, const TEndingSet& endings) {
        item[stemSlot] = W(stem);
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            item[stemSlot + 1 + k] = W(endings[k]);
        }
    }

    std::mt19937 random_;
};

// Holds what is needed to repeat a failing check. An empty scope shows nothing after the word, no
// scope shows "all".
std::string Describe(unsigned seed, const std::string& phrase, const std::optional<std::vector<std::size_t>>& scope) {
    std::string text = "seed " + std::to_string(seed) + ", phrase \"" + Cp1251ToUtf8(phrase) + "\", scope ";
    if (!scope) {
        return text + "all";
    }
    for (const std::size_t object : *scope) {
        text += std::to_string(object) + " ";
    }
    return text;
}

// items and copies must hold the same objects in the same order; the reference walks copies, while
// the tested analysis uses items and its look-ups.
void ExpectAsTheReference(const TCommand& command, const TItemList& items, const std::vector<TItem>& copies,
                          const std::string& phrase, const std::optional<std::vector<std::size_t>>& scope,
                          const std::string& context) {
    std::vector<std::string> expectedLines;
    TReference reference(command, copies, scope);
    const TAnalysisResult expected = reference.Run(phrase, expectedLines);

    TFormattedPhrase formatted;
    FormatForAnalysis(phrase, formatted);
    TPhraseLookups lookups = scope ? TPhraseLookups(TScope(*scope)) : TPhraseLookups();
    std::vector<std::string> lines;
    const TAnalysisResult result = AnalyseFormatted(formatted, command, items, lookups,
                                                    [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(result.Outcome, expected.Outcome) << context;
    EXPECT_EQ(result.Parameters, expected.Parameters) << context;
    EXPECT_EQ(result.Verb, expected.Verb) << context;
    EXPECT_EQ(result.Match, expected.Match) << context;
    EXPECT_EQ(result.Failure, expected.Failure) << context;
    EXPECT_EQ(lines, expectedLines) << context;
    // Without a report, the same result.
    TPhraseLookups silentLookups = scope ? TPhraseLookups(TScope(*scope)) : TPhraseLookups();
    const TAnalysisResult silent = AnalyseFormatted(formatted, command, items, silentLookups);
    EXPECT_EQ(silent.Match, expected.Match) << context;
    EXPECT_EQ(silent.Failure, expected.Failure) << context;
}

TEST(AnalysisOracle, SmallDictionariesAsTheRulesRead) {
    for (unsigned seed = 1; seed <= 600; ++seed) {
        TRandomVocabulary random(seed);
        // 0 to 8 objects, so the empty dictionary can come up too; 600 seeds with 16 phrases each
        // make 9600 comparisons.
        const std::vector<TItem> copies = random.Dictionary(random.Below(9));
        TItemList items;
        items.Assign(copies);
        if (seed % 3 == 0) {
            items.PrepareLookups(std::vector<std::size_t>{0, 1, 2, 3, 4, 5});
        }
        const TCommand command = random.Command();
        for (int p = 0; p < 16; ++p) {
            const std::string phrase = random.Phrase(copies);
            const auto scope = random.Scope(copies.size());
            ExpectAsTheReference(command, items, copies, phrase, scope, Describe(seed, phrase, scope));
        }
    }
}

// Enough objects that the look-ups build their tables and link the objects that share a form, and
// scopes too big to be looked through at once.
TEST(AnalysisOracle, LargerDictionariesThroughTheirTables) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        TRandomVocabulary random(seed);
        // 40 to 119 objects. The lists allow 35 different ones (4 nouns, 2 sets of endings, 3
        // adjectives or none, plus 3 adjectives as nouns), so some objects are bound to repeat in
        // full.
        const std::vector<TItem> copies = random.Dictionary(40 + random.Below(80));
        TItemList items;
        items.Assign(copies);
        if (seed % 2 == 0) {
            items.PrepareLookups(std::vector<std::size_t>{1, 3});
        }
        const TCommand command = random.Command();
        for (int p = 0; p < 40; ++p) {
            const std::string phrase = random.Phrase(copies);
            const auto scope = random.Scope(copies.size());
            ExpectAsTheReference(command, items, copies, phrase, scope, Describe(seed, phrase, scope));
        }
    }
}

} // namespace
} // namespace veltron
