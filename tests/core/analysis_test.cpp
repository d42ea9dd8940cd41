#include "tests/core/core_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <utility>

namespace veltron {
namespace {

using test::Analyse;
using test::Constant;
using test::kKeyEndings;
using test::kNoEndings;
using test::kOldEndings;
using test::MakeItem;
using test::MakeTemplate;
using test::Object;
using test::TExampleModel;
using test::TRun;
using test::W;

using TLines = std::vector<std::string>;

constexpr std::size_t kVerbLines = 5; // formatting, formatted phrase, verb recognition, verb, verb search
constexpr std::size_t kFooterLines = 5;

// The lines after the verb search, where the templates' part of a report begins.
TLines AfterVerb(const TRun& run) {
    if (run.Lines.size() < kVerbLines) {
        return {};
    }
    return {run.Lines.begin() + kVerbLines, run.Lines.end()};
}

TLines WithFooter(TLines lines) {
    const auto footer = test::FooterLines();
    lines.insert(lines.end(), footer.begin(), footer.end());
    return lines;
}

bool EndsWithFooter(const TLines& lines) {
    const auto footer = test::FooterLines();
    return lines.size() >= footer.size() && std::equal(footer.begin(), footer.end(), lines.end() - kFooterLines);
}

// ---- Every way a report can end ----

struct TOutcomeCase {
    const char* Name;
    std::function<void(TExampleModel&)> Change;
    const char* Phrase;
    TOutcome Outcome;
    const char* Verdict; // the last line before the end or the footer
    bool Footer;
    std::vector<std::size_t> Parameters;
    std::size_t LineCount = 0; // 0: not checked
};

const std::vector<std::size_t> kPrevious = {99}; // left by an earlier analysis

const TOutcomeCase kOutcomeCases[] = {
    {"NoVerbs", [](TExampleModel& m) { m.Command.Verbs.clear(); }, "", TOutcome::NoVerbs,
     "ОШИБКА: Нет глаголов в словаре!", false, kPrevious, 1},
    {"NoVerbsWithAPhrase", [](TExampleModel& m) { m.Command.Verbs.clear(); }, "открыть ключ", TOutcome::NoVerbs,
     "ОШИБКА: Нет глаголов в словаре!", false, kPrevious, 1},
    {"EmptyPhrase", nullptr, "", TOutcome::NoVerbInPhrase, "ОШИБКА: В фразе должен быть глагол!", false, kPrevious, 2},
    {"OneSpace", nullptr, " ", TOutcome::NoVerbInPhrase, "ОШИБКА: В фразе должен быть глагол!", false, kPrevious, 2},
    {"SeveralSpaces", nullptr, "     ", TOutcome::NoVerbInPhrase, "ОШИБКА: В фразе должен быть глагол!", false,
     kPrevious, 2},
    {"UnknownVerb", nullptr, "закрыть сундук", TOutcome::UnknownVerb, "Глагол не найден в списке синонимов!", false,
     kPrevious, 6},
    {"UnknownWord", nullptr, "открыть лампу", TOutcome::UnknownWord, "В словаре нет слова \"лампу\"", false, {}},
    {"InvalidCombination",
     nullptr,
     "открыть старый ключ",
     TOutcome::InvalidCombination,
     "Недопустимое сочетание: №1 - №0",
     false,
     {}},
    {"NoTemplates",
     [](TExampleModel& m) { m.Command.Templates.clear(); },
     "открыть что угодно",
     TOutcome::NoTemplates,
     "[Поиск глагола среди синонимов...]",
     true,
     {},
     kVerbLines + kFooterLines},
    {"Recognised", nullptr, "открыть ключ", TOutcome::Recognised, "Анализ завершён", true, {0, 0}},
    {"NotRecognisedOnLeftoverWords",
     nullptr,
     "открыть ключ ключом лишнее",
     TOutcome::NotRecognised,
     "Шаблоны закончились: фраза нераспознана!",
     true,
     {0, 0}},
    {"NotRecognisedOnAConstant",
     [](TExampleModel& m) { m.Command.Templates.pop_back(); },
     "открыть ключ дверь",
     TOutcome::NotRecognised,
     "Шаблоны закончились: фраза нераспознана!",
     true,
     {0}},
    // ё and е are one letter wherever words are compared.
    {"YeTypedForYoInAVerbForm",
     [](TExampleModel& m) { m.Command.Verbs = {W("зачёркни")}; },
     "зачеркни ключ",
     TOutcome::Recognised,
     "Анализ завершён",
     true,
     {0, 0}},
    {"CapitalYoTypedForYeInAVerbForm",
     [](TExampleModel& m) { m.Command.Verbs = {W("Еще")}; },
     "ЕЩЁ ключ",
     TOutcome::Recognised,
     "Анализ завершён",
     true,
     {0, 0}},
    {"YeTypedForYoInAMainWord",
     [](TExampleModel& m) { m.Items.Add(MakeItem("ёж", kKeyEndings)); },
     "открыть еж",
     TOutcome::Recognised,
     "Анализ завершён",
     true,
     {2, 2}},
    // «ёжё» is the prepositional «ёже»: a word of another case fails each template.
    {"YoTypedForYeInAnEndingOfAnotherCase",
     [](TExampleModel& m) {
         m.Items.Add(MakeItem("ёж", {"", "а", "у", "", "ом", "е"}));
     },
     "открыть ёжё",
     TOutcome::NotRecognised,
     "Шаблоны закончились: фраза нераспознана!",
     true,
     {}},
    {"YoTypedForYeInAQualifyingWord",
     [](TExampleModel& m) { m.Items.Replace(1, MakeItem("зелен", kOldEndings, "сундук", kKeyEndings)); },
     "открыть зелёный сундук",
     TOutcome::Recognised,
     "Анализ завершён",
     true,
     {1, 1}},
    {"YeTypedForYoInAConstant",
     [](TExampleModel& m) {
         m.Command.Templates = {MakeTemplate({Object("ВП"), Constant("её")})};
     },
     "открыть ключ ее",
     TOutcome::Recognised,
     "Анализ завершён",
     true,
     {0}},
    {"YoIsStillNotAnotherLetter",
     [](TExampleModel& m) {
         m.Command.Templates = {MakeTemplate({Object("ВП"), Constant("её")})};
     },
     "открыть ключ эё",
     TOutcome::NotRecognised,
     "Шаблоны закончились: фраза нераспознана!",
     true,
     {0}},
};

class AnalysisOutcome : public testing::TestWithParam<TOutcomeCase> {};

TEST_P(AnalysisOutcome, EndsAsExpected) {
    const TOutcomeCase& c = GetParam();
    TExampleModel model;
    if (c.Change) {
        c.Change(model);
    }
    model.Command.Parameters = kPrevious;
    const TExampleModel untouched = model;

    const TRun run = Analyse(c.Phrase, model.Command, model.Items);

    EXPECT_EQ(run.Outcome, c.Outcome);
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(EndsWithFooter(run.Lines), c.Footer);
    const std::size_t verdictAt = run.Lines.size() - 1 - (c.Footer ? kFooterLines : 0);
    EXPECT_EQ(run.Lines[verdictAt], c.Verdict);
    if (c.LineCount != 0) {
        EXPECT_EQ(run.Lines.size(), c.LineCount);
    }
    EXPECT_EQ(model.Command.Parameters, c.Parameters);
    // Nothing but the parameters changes.
    EXPECT_EQ(model.Command.Verbs, untouched.Command.Verbs);
    EXPECT_EQ(model.Command.Templates, untouched.Command.Templates);
    EXPECT_EQ(model.Items.ToVector(), untouched.Items.ToVector());
}

INSTANTIATE_TEST_SUITE_P(EveryOutcome, AnalysisOutcome, testing::ValuesIn(kOutcomeCases),
                         [](const testing::TestParamInfo<TOutcomeCase>& info) { return info.param.Name; });

// ---- Formatting of the phrase ----

struct TFormatCase {
    const char* Name;
    std::string Phrase;
    std::string Formatted;
};

TEST(AnalysisFormatting, CollapsesTrimsAndLowerCases) {
    const TFormatCase cases[] = {
        {"spaces everywhere", "  Взять   Ключ  ", "взять ключ"},
        {"one word", "взять", "взять"},
        {"one leading space", " взять", "взять"},
        {"capitals of the code page", "ВЗЯТЬ ЁЛКУ ЇЖАК Key", "взять ёлку їжак key"},
        {"tab is not a space", "взять\t ключ", "взять\t ключ"},
        {"other bytes stay", "взять \u0098\u00A0«»", "взять \u0098\u00A0«»"},
    };
    for (const auto& c : cases) {
        TCommand command;
        command.Verbs = {W("взять")};
        const TRun run = Analyse(c.Phrase, command, TItemList());
        ASSERT_GE(run.Lines.size(), 2u) << c.Name;
        EXPECT_EQ(run.Lines[1], "Форматированная фраза: \"" + c.Formatted + "\"") << c.Name;
    }
}

// The collapsing step as first described: delete the first space of the first pair, as long as
// there is one. The analysis collapses in one pass and must give the same text.
std::string CollapseByPairs(std::string text) {
    for (auto pair = text.find("  "); pair != std::string::npos; pair = text.find("  ")) {
        text.erase(pair, 1);
    }
    return text;
}

TEST(AnalysisFormatting, OnePassCollapsingMatchesDeletingPairs) {
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        std::string phrase = "x";
        const std::size_t length = random() % 12;
        for (std::size_t j = 0; j < length; ++j) {
            phrase.push_back(random() % 2 == 0 ? ' ' : 'a');
        }
        std::string expected = CollapseByPairs(phrase);
        if (!expected.empty() && expected.back() == ' ') {
            expected.pop_back();
        }
        TCommand command;
        command.Verbs = {"x"};
        const TRun run = Analyse(phrase, command, TItemList());
        ASSERT_GE(run.Lines.size(), 2u);
        EXPECT_EQ(run.Lines[1], "Форматированная фраза: \"" + expected + "\"") << "phrase \"" << phrase << "\"";
    }
}

// The formatting as its steps read one after the other: runs collapsed, then (unless nothing or one
// space is left) one space trimmed at each end and every letter lower-cased.
TEST(AnalysisFormatting, OnePassFormattingMatchesTheStepsInTurn) {
    std::mt19937 random(11);
    const std::string letters = W("Аа Яя ") + "Zz";
    TFormattedPhrase formatted;
    for (int i = 0; i < 500; ++i) {
        std::string phrase;
        const std::size_t length = random() % 14;
        for (std::size_t j = 0; j < length; ++j) {
            phrase.push_back(letters[random() % letters.size()]);
        }
        std::string expected = CollapseByPairs(phrase);
        const bool hasVerb = !expected.empty() && expected != " ";
        if (hasVerb) {
            expected.erase(0, expected.front() == ' ' ? 1 : 0);
            expected.erase(expected.size() - (expected.back() == ' ' ? 1 : 0));
            expected = LowerCase(expected);
        }
        FormatForAnalysis(phrase, formatted);
        EXPECT_EQ(formatted.HasVerb, hasVerb) << "phrase \"" << phrase << "\"";
        EXPECT_EQ(formatted.Text, expected) << "phrase \"" << phrase << "\"";
    }
}

TEST(AnalysisFormatting, AMillionSpacesBeforeTheVerb) {
    TExampleModel model;
    model.Command.Templates.clear();
    const std::string phrase = std::string(1'000'000, ' ') + "открыть" + std::string(1'000, ' ');
    const TRun run = Analyse(phrase, model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::NoTemplates);
    EXPECT_EQ(run.Lines[1], "Форматированная фраза: \"открыть\"");
    EXPECT_EQ(run.Lines[3], "Глагол: \"открыть\"");
}

// ---- The verb ----

TEST(AnalysisVerb, VerbFormsAreComparedWithoutRegardToCase) {
    for (const char* form : {"Открыть", "ОТКРЫТЬ", "открыть"}) {
        TExampleModel model;
        model.Command.Verbs = {W("закрыть"), W(form)};
        EXPECT_EQ(Analyse("Открыть ключ", model.Command, model.Items).Outcome, TOutcome::Recognised) << form;
    }
    TCommand command;
    command.Verbs = {W("ЁЖИТЬСЯ")};
    EXPECT_EQ(Analyse("ёжиться", command, TItemList()).Outcome, TOutcome::NoTemplates);
}

TEST(AnalysisVerb, AVerbFormWithASpaceNeverMatches) {
    TExampleModel model;
    model.Command.Verbs = {W("открыть старый")};
    const TRun run = Analyse("открыть старый сундук", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::UnknownVerb);
    EXPECT_EQ(run.Lines[3], "Глагол: \"открыть\"");
}

// ---- Templates ----

TEST(AnalysisTemplates, ATemplateWithoutElementsTakesTheVerbAlone) {
    TExampleModel model;
    model.Command.Templates = {TTemplate{}};
    EXPECT_EQ(AfterVerb(Analyse("открыть", model.Command, model.Items)),
              WithFooter({"[Чтение шаблона...]", "Анализ завершён"}));
    EXPECT_EQ(AfterVerb(Analyse("открыть ключ", model.Command, model.Items)),
              WithFooter({"[Чтение шаблона...]", "Шаблон не подходит: фраза длиннее", "[Поиск следуюшего шаблона...]",
                          std::string(50, '-'), "Шаблоны закончились: фраза нераспознана!"}));
}

TEST(AnalysisTemplates, AFailedTemplateGivesTheNextOneTheWordsAfterTheVerb) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП"), Constant("ключом")})};
    const TRun run = Analyse("открыть сундук ключом", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    EXPECT_EQ(AfterVerb(run), WithFooter({
                                  "[Чтение шаблона...]",
                                  "Найден элемент шаблона №0: существительное (ВП)",
                                  "[Чтение фразы...]",
                                  "Получено слово из фразы: \"сундук\"",
                                  "[Поиск префикса в словаре...]",
                                  "Префикс не найден",
                                  "[Поиск основного слова в словаре...]",
                                  "Объект подтверждён; добавлен в список параметров: №1",
                                  "Шаблон не подходит: фраза длиннее",
                                  "[Поиск следуюшего шаблона...]",
                                  "--------------------------------------------------",
                                  "[Чтение шаблона...]",
                                  "Найден элемент шаблона №0: существительное (ВП)",
                                  "[Чтение фразы...]",
                                  "Получено слово из фразы: \"сундук\"",
                                  "[Поиск префикса в словаре...]",
                                  "Префикс не найден",
                                  "[Поиск основного слова в словаре...]",
                                  "Объект подтверждён; добавлен в список параметров: №1",
                                  "Найден элемент шаблона №1: константа (\"ключом\")",
                                  "[Чтение фразы...]",
                                  "Получено слово из фразы: \"ключом\"",
                                  "Константа принята",
                                  "Анализ завершён",
                              }));
    EXPECT_EQ(model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
}

TEST(AnalysisTemplates, WhenTheLastTemplateFailsOnAConstantTheTemplatesAreExhausted) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Constant("ключом")})};
    EXPECT_EQ(
        AfterVerb(Analyse("открыть ключ", model.Command, model.Items)),
        WithFooter({"[Чтение шаблона...]", "Найден элемент шаблона №0: константа (\"ключом\")", "[Чтение фразы...]",
                    "Получено слово из фразы: \"ключ\"", "Константа не подходит!", "[Поиск следуюшего шаблона...]",
                    std::string(50, '-'), "Шаблоны закончились: фраза нераспознана!"}));
}

// The report shows each word as it was typed and each constant as it is stored, whichever of ё and
// е each holds.
TEST(AnalysisTemplates, WordsWithYoAreReportedAsTypedAndAsStored) {
    TExampleModel model;
    model.Items.Replace(1, MakeItem("зелён", kOldEndings, "сундук", kKeyEndings));
    model.Command.Templates = {MakeTemplate({Object("ВП"), Constant("ещё")})};
    const TRun run = Analyse("открыть зеленый сундук еще", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    EXPECT_NE(std::ranges::find(run.Lines, "Получено слово из фразы: \"зеленый\""), run.Lines.end());
    EXPECT_NE(std::ranges::find(run.Lines, "Найден элемент шаблона №1: константа (\"ещё\")"), run.Lines.end());
    EXPECT_NE(std::ranges::find(run.Lines, "Получено слово из фразы: \"еще\""), run.Lines.end());
}

TEST(AnalysisTemplates, FormsAndConstantsWithCapitalsNeverMatch) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Constant("Ключом")})};
    const TRun constant = Analyse("открыть Ключом", model.Command, model.Items);
    EXPECT_EQ(constant.Outcome, TOutcome::NotRecognised);
    EXPECT_EQ(AfterVerb(constant)[4], "Константа не подходит!");

    model.Items.Add(MakeItem("Лампа", kNoEndings));
    model.Command.Templates = {MakeTemplate({Object("ИП")})};
    const TRun form = Analyse("открыть Лампа", model.Command, model.Items);
    EXPECT_EQ(form.Outcome, TOutcome::UnknownWord);
    EXPECT_EQ(form.Lines.back(), "В словаре нет слова \"лампа\"");
}

TEST(AnalysisTemplates, AWordMissingFromTheDictionaryEndsEvenIfALaterTemplateWouldMatch) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Object("ТП")}), MakeTemplate({Constant("лампу")})};
    const TRun run = Analyse("открыть лампу", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::UnknownWord);
    EXPECT_EQ(run.Lines.back(), "В словаре нет слова \"лампу\"");
    EXPECT_EQ(std::count(run.Lines.begin(), run.Lines.end(), "[Чтение шаблона...]"), 1);
}

// The same command in either word order: a word of another case fails its template as a constant
// that does not fit, and the next template is tried.
TEST(AnalysisTemplates, AWordOfAnotherCaseFailsOnlyItsTemplate) {
    TCommand command;
    command.Verbs = {W("отпереть")};
    command.Templates = {MakeTemplate({Object("ВП"), Object("ТП")}), MakeTemplate({Object("ТП"), Object("ВП")})};
    TItemList items;
    items.Add(MakeItem("ключ", kKeyEndings));
    items.Add(MakeItem("решётк", {"а", "и", "е", "у", "ой", "е"}));
    for (const auto& [phrase, parameters] :
         {std::pair<const char*, std::vector<std::size_t>>{"отпереть решётку ключом", {1, 0}},
          std::pair<const char*, std::vector<std::size_t>>{"отпереть ключом решётку", {0, 1}}}) {
        const TRun run = Analyse(phrase, command, items);
        EXPECT_EQ(run.Outcome, TOutcome::Recognised) << phrase;
        EXPECT_EQ(command.Parameters, parameters) << phrase;
    }
    const TRun run = Analyse("отпереть ключом решётку", command, items);
    EXPECT_EQ(TLines(run.Lines.begin() + kVerbLines, run.Lines.begin() + kVerbLines + 11),
              (TLines{
                  "[Чтение шаблона...]",
                  "Найден элемент шаблона №0: существительное (ВП)",
                  "[Чтение фразы...]",
                  "Получено слово из фразы: \"ключом\"",
                  "[Поиск префикса в словаре...]",
                  "Префикс не найден",
                  "[Поиск основного слова в словаре...]",
                  "Слово \"ключом\" есть в словаре, но не в падеже ВП",
                  "[Поиск следуюшего шаблона...]",
                  "--------------------------------------------------",
                  "[Чтение шаблона...]",
              }));
}

// ---- Objects and their prefixes ----

TEST(AnalysisObjects, APrefixOfOneObjectBeforeTheMainWordOfAnotherIsRefused) {
    TExampleModel model;
    model.Items.Add(MakeItem("красн", kOldEndings, "мяч", kKeyEndings)); // 2
    model.Items.Add(MakeItem("дверь", kNoEndings));                      // 3
    model.Items.Add(MakeItem("окно", kNoEndings));                       // 4
    model.Items.Add(MakeItem("шар", kKeyEndings));                       // 5
    model.Command.Templates = {MakeTemplate({Object("ВП")})};
    const TRun run = Analyse("открыть красный шар", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::InvalidCombination);
    EXPECT_EQ(run.Lines.back(), "Недопустимое сочетание: №2 - №5");
    EXPECT_FALSE(EndsWithFooter(run.Lines));
}

// Objects that share a qualifying word or a main word are each named by the two words together;
// the prefix line still names the first object with the qualifying word.
TEST(AnalysisObjects, TheObjectWithBothWordsIsTheOneConfirmed) {
    TCommand command;
    command.Verbs = {W("открыть")};
    command.Templates = {MakeTemplate({Object("ВП")})};
    TItemList items;
    items.Add(MakeItem("стар", kOldEndings, "сундук", kKeyEndings)); // 0
    items.Add(MakeItem("стар", kOldEndings, "ключ", kKeyEndings));   // 1
    items.Add(MakeItem("ржав", kOldEndings, "ключ", kKeyEndings));   // 2
    items.Add(MakeItem("нов", kOldEndings, "ключ", kKeyEndings));    // 3
    const struct {
        const char* Phrase;
        std::size_t Object;
        std::size_t PrefixFoundAt;
    } cases[] = {{"открыть старый сундук", 0, 0},
                 {"открыть старый ключ", 1, 0},
                 {"открыть ржавый ключ", 2, 2},
                 {"открыть новый ключ", 3, 3}};
    for (const auto& c : cases) {
        const TRun run = Analyse(c.Phrase, command, items);
        EXPECT_EQ(run.Outcome, TOutcome::Recognised) << c.Phrase;
        EXPECT_EQ(command.Parameters, std::vector<std::size_t>{c.Object}) << c.Phrase;
        const TLines after = AfterVerb(run);
        ASSERT_GE(after.size(), 10u) << c.Phrase;
        EXPECT_EQ(after[5], "Префикс найден у объекта №" + std::to_string(c.PrefixFoundAt)) << c.Phrase;
        EXPECT_EQ(after[9], "Объект подтверждён; добавлен в список параметров: №" + std::to_string(c.Object))
            << c.Phrase;
    }
    // With no object holding both, the first objects of each word still make an invalid combination.
    const TRun neither = Analyse("открыть ржавый сундук", command, items);
    EXPECT_EQ(neither.Outcome, TOutcome::InvalidCombination);
    EXPECT_EQ(neither.Lines.back(), "Недопустимое сочетание: №2 - №0");
}

// A word that is the qualifying form of one object and the main form of another is read as a
// qualifying word; when the word after it makes no object with it, it is taken as the main word,
// provided the word after it is none, some form, or a constant, which goes back to the phrase.
struct TTakenAsMainCase {
    const char* Name;
    std::vector<TTemplate> Templates;
    const char* Phrase;
    TOutcome Outcome;
    std::vector<std::size_t> Parameters;
    TLines FromMainSearch; // the lines from the main word's search on, without the footer
};

class AnalysisTakenAsMain : public testing::TestWithParam<TTakenAsMainCase> {};

TEST_P(AnalysisTakenAsMain, ReportsAndConfirms) {
    const TTakenAsMainCase& c = GetParam();
    TCommand command;
    command.Verbs = {W("взять")};
    command.Templates = c.Templates;
    TItemList items;
    items.Add(MakeItem("бел", kOldEndings, "ключ", kKeyEndings)); // 0: qualifying form «белый»
    items.Add(MakeItem("белый", kNoEndings));                     // 1: main form «белый»
    items.Add(MakeItem("стол", kKeyEndings));                     // 2
    const TRun run = Analyse(c.Phrase, command, items);
    EXPECT_EQ(run.Outcome, c.Outcome);
    EXPECT_EQ(command.Parameters, c.Parameters);
    const TLines after = AfterVerb(run);
    const auto search = std::find(after.begin(), after.end(), "[Поиск основного слова в словаре...]");
    ASSERT_NE(search, after.end());
    ASSERT_GE(after.end() - search, static_cast<std::ptrdiff_t>(c.FromMainSearch.size()));
    EXPECT_EQ(TLines(search + 1, search + 1 + static_cast<std::ptrdiff_t>(c.FromMainSearch.size())), c.FromMainSearch);
}

INSTANTIATE_TEST_SUITE_P(
    Words, AnalysisTakenAsMain,
    testing::Values(TTakenAsMainCase{"AtThePhrasesEnd",
                                     {MakeTemplate({Object("ИП")})},
                                     "взять белый",
                                     TOutcome::Recognised,
                                     {1},
                                     {"Слово \"белый\" принято как основное",
                                      "Объект подтверждён; добавлен в список параметров: №1", "Анализ завершён"}},
                    TTakenAsMainCase{"BeforeAFormOfAnotherObject",
                                     {MakeTemplate({Object("ИП"), Object("ТП")})},
                                     "взять белый столом",
                                     TOutcome::Recognised,
                                     {1, 2},
                                     {"Слово \"белый\" принято как основное; слово \"столом\" возвращено во фразу",
                                      "Объект подтверждён; добавлен в список параметров: №1",
                                      "Найден элемент шаблона №1: существительное (ТП)", "[Чтение фразы...]",
                                      "Получено слово из фразы: \"столом\""}},
                    TTakenAsMainCase{"BeforeAConstant",
                                     {MakeTemplate({Object("ИП"), Constant("со")})},
                                     "взять белый со",
                                     TOutcome::Recognised,
                                     {1},
                                     {"Слово \"белый\" принято как основное; слово \"со\" возвращено во фразу",
                                      "Объект подтверждён; добавлен в список параметров: №1",
                                      "Найден элемент шаблона №1: константа (\"со\")"}},
                    TTakenAsMainCase{"NotBeforeAWordNobodyHas",
                                     {MakeTemplate({Object("ИП")})},
                                     "взять белый шкаф",
                                     TOutcome::UnknownWord,
                                     {},
                                     {"В словаре нет слова \"шкаф\""}},
                    TTakenAsMainCase{"NotWhenTheObjectHasBoth",
                                     {MakeTemplate({Object("ИП")})},
                                     "взять белый ключ",
                                     TOutcome::Recognised,
                                     {0},
                                     {"Объект подтверждён; добавлен в список параметров: №0"}}),
    [](const testing::TestParamInfo<TTakenAsMainCase>& info) { return info.param.Name; });

TEST(AnalysisObjects, WhenWordsRunOutTheEmptyWordIsTheEmptyPrefixForm) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Object("ВП"), Object("ВП")})};
    const TRun run = Analyse("открыть сундук", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::UnknownWord);
    ASSERT_GE(run.Lines.size(), 8u);
    EXPECT_EQ(TLines(run.Lines.end() - 8, run.Lines.end()), (TLines{
                                                                "[Чтение фразы...]",
                                                                "Получено слово из фразы: \"\"",
                                                                "[Поиск префикса в словаре...]",
                                                                "Префикс найден у объекта №0",
                                                                "[Чтение фразы...]",
                                                                "Получено слово из фразы: \"\"",
                                                                "[Поиск основного слова в словаре...]",
                                                                "В словаре нет слова \"\"",
                                                            }));
    EXPECT_EQ(model.Command.Parameters, std::vector<std::size_t>{1});
}

// Object numbers are reported and kept in full: object 300 is not stored as 44.
TEST(AnalysisObjects, ObjectThreeHundredIsParameterThreeHundred) {
    TCommand command;
    command.Verbs = {W("взять")};
    command.Templates = {MakeTemplate({Object("ИП")})};
    TItemList items;
    for (int i = 0; i < 300; ++i) {
        items.Add(MakeItem("предмет" + std::to_string(i), kNoEndings));
    }
    items.Add(MakeItem("лампа", kNoEndings));
    const TRun run = Analyse("взять лампа", command, items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    EXPECT_EQ(command.Parameters, std::vector<std::size_t>{300});
    EXPECT_NE(std::find(run.Lines.begin(), run.Lines.end(), "Объект подтверждён; добавлен в список параметров: №300"),
              run.Lines.end());
}

// A template longer than the words an analysis keeps cut: the words beyond are read as the first.
TEST(AnalysisTemplates, WordsBeyondTheFirstSixteenAreReadAndPlacedAlike) {
    constexpr std::size_t kElements = 20;
    TCommand command;
    command.Verbs = {"x"};
    command.Templates = {MakeTemplate(std::vector<TElement>(kElements, Constant("a")))};
    const auto phraseOf = [](std::size_t words) {
        std::string phrase = "x";
        for (std::size_t k = 0; k < words; ++k) {
            phrase += " a";
        }
        return phrase;
    };
    struct TLongCase {
        std::size_t Words;
        std::optional<TFailure> Failure;
    };
    const TLongCase cases[] = {
        {kElements, std::nullopt},
        {kElements + 2, TFailure{TFailureReason::NoFit, "a", kElements + 1, 0, kElements, {}}},
        {kElements - 3, TFailure{TFailureReason::NoFit, "", kElements - 2, 0, kElements - 3, {}}},
    };
    for (const TLongCase& c : cases) {
        const TAnalysisResult result = AnalyseReadOnly(phraseOf(c.Words), command, TItemList());
        EXPECT_EQ(result.Outcome, c.Failure ? TOutcome::NotRecognised : TOutcome::Recognised) << c.Words;
        EXPECT_EQ(result.Failure, c.Failure) << c.Words;
        EXPECT_EQ(result.Match.Elements.size(), c.Failure ? 0 : kElements) << c.Words;
    }
}

// ---- Elements that only a file can bring ----

TEST(AnalysisFileElements, AnUnknownElementCodeFailsItsTemplate) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({TElement{7, W("ВП")}, Constant("никогда")}), MakeTemplate({Object("ВП")})};
    const TRun run = Analyse("открыть ключ", model.Command, model.Items);
    EXPECT_EQ(run.Outcome, TOutcome::Recognised);
    const TLines afterVerb = AfterVerb(run);
    ASSERT_GE(afterVerb.size(), 5u);
    EXPECT_EQ(
        TLines(afterVerb.begin(), afterVerb.begin() + 5),
        (TLines{"[Чтение шаблона...]", "Найден элемент шаблона №0: неизвестный код элемента 7, шаблон не подходит!",
                "[Поиск следуюшего шаблона...]", std::string(50, '-'), "[Чтение шаблона...]"}));
    EXPECT_EQ(model.Command.Parameters, std::vector<std::size_t>{0});
}

TEST(AnalysisFileElements, AnUnknownCodeInTheLastTemplateExhaustsTheTemplates) {
    for (const std::uint8_t code : {std::uint8_t{2}, std::uint8_t{255}}) {
        TExampleModel model;
        model.Command.Templates = {MakeTemplate({Object("ВП"), TElement{code, ""}})};
        const TRun run = Analyse("открыть ключ", model.Command, model.Items);
        EXPECT_EQ(run.Outcome, TOutcome::NotRecognised) << int{code};
        const TLines afterVerb = AfterVerb(run);
        ASSERT_GE(afterVerb.size(), 9u + kFooterLines);
        EXPECT_EQ(TLines(afterVerb.end() - 9, afterVerb.end()),
                  WithFooter({"Найден элемент шаблона №1: неизвестный код элемента " + std::to_string(code) +
                                  ", шаблон не подходит!",
                              "[Поиск следуюшего шаблона...]", std::string(50, '-'),
                              "Шаблоны закончились: фраза нераспознана!"}))
            << int{code};
        EXPECT_EQ(model.Command.Parameters, std::vector<std::size_t>{0}) << int{code};
    }
}

TEST(AnalysisFileElements, AnUnknownCaseCodeFindsNoForm) {
    for (const char* code : {"XX", "", "ВПП", "ИП "}) {
        TExampleModel model;
        model.Command.Templates = {MakeTemplate({Object(code)}), MakeTemplate({Object("ВП")})};
        // «ключ» is a form, and the empty word the prefix form of object 0, in every real case.
        for (const auto& [phrase, word] : {std::pair{"открыть ключ", "ключ"}, std::pair{"открыть", ""}}) {
            const TRun run = Analyse(phrase, model.Command, model.Items);
            EXPECT_EQ(run.Outcome, TOutcome::UnknownWord) << code << " / " << phrase;
            const TLines afterVerb = AfterVerb(run);
            ASSERT_EQ(afterVerb.size(), 8u) << code << " / " << phrase;
            EXPECT_EQ(afterVerb[1], "Найден элемент шаблона №0: существительное (" + std::string(code) + ")");
            EXPECT_EQ(afterVerb[5], "Префикс не найден");
            EXPECT_EQ(afterVerb[7], "В словаре нет слова \"" + std::string(word) + "\"");
        }
    }
}

TEST(AnalysisFileElements, CaseCodesAreComparedWithoutRegardToCase) {
    for (const char* code : {"вп", "Вп", "вП"}) {
        TExampleModel model;
        model.Command.Templates = {MakeTemplate({Object(code)})};
        EXPECT_EQ(Analyse("открыть старый сундук", model.Command, model.Items).Outcome, TOutcome::Recognised) << code;
    }
}

// A code that is none of the six cases looks nothing up: the word is not in the dictionary.
TEST(AnalysisFileElements, AnUnknownCaseCodeLooksNothingUp) {
    TExampleModel model;
    model.Command.Templates = {MakeTemplate({Object("ЗП")})};
    EXPECT_EQ(Analyse("открыть ключ", model.Command, model.Items).Outcome, TOutcome::UnknownWord);
}

} // namespace
} // namespace veltron
