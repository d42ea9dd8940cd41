// The vocabulary checks: each trap on a small vocabulary that has exactly that trap, a clean one,
// and one with every trap at once.
#include "lint/lint.h"
#include "tests/core/core_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace veltron {
namespace {

using test::Constant;
using test::kKeyEndings;
using test::kNoEndings;
using test::kOldEndings;
using test::MakeItem;
using test::MakeTemplate;
using test::Object;
using test::W;

// The numbers and texts of one finding, texts in UTF-8 for readable failures.
struct TExpected {
    // Names one of the checks. The numbers below are zero-based positions in the linted
    // vocabulary, so verb 0 is a real value and differs from an unset field.
    TLintCode Code;
    std::optional<std::size_t> Verb;
    std::optional<std::size_t> Template;
    std::optional<std::size_t> Element;
    // In the name and form findings this is the object that cannot be found by its word, and Other
    // is the object that takes the word from it.
    std::optional<std::size_t> Object;
    std::optional<std::size_t> Other;
    std::optional<std::string> Case;
    std::optional<std::string> Word;

    // All fields take part in the comparison, so a field left as {} in an expectation asserts that
    // the finding leaves it unset, not that the test ignores it.
    friend bool operator==(const TExpected&, const TExpected&) = default;
};

// The vocabulary and the findings hold CP1251 bytes while the literals here are UTF-8. An unset
// text stays unset and an empty one stays empty, which matters below: the empty constant is
// reported with the word "", the empty verb with no word.
std::optional<std::string> Utf8(const std::optional<std::string>& text) {
    return text ? std::optional(Cp1251ToUtf8(*text)) : std::nullopt;
}

// Message, Phrase, EarlierTemplate, EarlierElement, Command and OtherCommand are not carried over.
// A test that cares about one of them has to look at the finding itself.
TExpected Seen(const TLintFinding& f) {
    return {f.Code, f.Verb, f.Template, f.Element, f.Object, f.Other, Utf8(f.Case), Utf8(f.Word)};
}

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TExpected; without it a failed comparison would print raw bytes. Only the fields that are set
// are written, for example "same-name object=2 other=0 case=ВП word=ключ".
void PrintTo(const TExpected& e, std::ostream* os) {
    auto number = [os](const char* name, const std::optional<std::size_t>& n) {
        // Tests whether a number is present, not whether it is nonzero, so number 0 is printed
        // too.
        if (n) {
            *os << ' ' << name << '=' << *n;
        }
    };
    *os << LintCodeName(e.Code);
    number("verb", e.Verb);
    number("template", e.Template);
    number("element", e.Element);
    number("object", e.Object);
    number("other", e.Other);
    if (e.Case) {
        *os << " case=" << *e.Case;
    }
    if (e.Word) {
        *os << " word=" << *e.Word;
    }
}

// Keeps the order and the count of the findings, so comparing the result with a list checks both,
// and one extra or swapped finding fails the test.
std::vector<TExpected> SeenAll(const std::vector<TLintFinding>& findings) {
    std::vector<TExpected> seen;
    seen.reserve(findings.size());
    for (const auto& finding : findings) {
        seen.push_back(Seen(finding));
    }
    return seen;
}

// A vocabulary without traps: «взять ключ», «взять старый сундук», «взять сундук ключом».
struct TVocabulary {
    TCommand Command;
    std::vector<TItem> Items;

    // Holds two verbs, two templates and two objects, so whatever a case appends gets number 2,
    // then 3, in the expected findings. A case that assigns a whole new list of verbs or templates
    // starts numbering again at 0.
    TVocabulary() {
        Command.Verbs = {W("взять"), W("возьми")};
        // ВП and ТП are the cases looked up here. An object planted with both forms already taken
        // therefore gives two findings, ВП before ТП, while a case that cuts the templates down to
        // ВП gets one.
        Command.Templates = {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП"), Object("ТП")})};
        // Object 0 is a lone noun and object 1 has a qualifying word before its noun. The traps
        // below play on this difference, since only a lone noun has no other word to tell it
        // apart.
        Items = {MakeItem("ключ", kKeyEndings), MakeItem("стар", kOldEndings, "сундук", kKeyEndings)};
    }

    // Builds the item list anew from the current Items on each call, so a change made to the
    // vocabulary beforehand is seen and nothing is kept between calls.
    [[nodiscard]] std::vector<TLintFinding> Lint() const {
        TItemList list;
        list.Assign(Items);
        return LintVocabulary(Command, list);
    }
};

// One row of the trap table: how to spoil a clean vocabulary, and all that the lint then has to
// say about it.
struct TTrapCase {
    std::string Name;
    // Receives a freshly built TVocabulary by reference and may append to its lists or replace
    // them; no row sees what another has planted.
    std::function<void(TVocabulary&)> Plant;
    // The full list in order, not a selection. Empty means that the change must not be taken for a
    // trap.
    std::vector<TExpected> Findings;
    // Left empty where the wording is not checked. With an empty Findings list it is not read at
    // all, as there is no message to search.
    std::vector<std::string> MessageHas; // UTF-8 pieces of the first finding's message
};

// Gives googletest a readable name for the parameter; the row holds a std::function, whose bytes
// would tell a reader nothing.
void PrintTo(const TTrapCase& c, std::ostream* os) {
    *os << c.Name;
}

class LintTrap : public ::testing::TestWithParam<TTrapCase> {};

// Plants one change, lints, and compares the whole result. The clean vocabulary has no findings of
// its own, as LintClean checks, so whatever appears here comes from the planted change.
TEST_P(LintTrap, GivesExactlyItsFindings) {
    TVocabulary vocabulary;
    GetParam().Plant(vocabulary);
    const auto findings = vocabulary.Lint();
    // ASSERT rather than EXPECT: on a mismatch the test ends here, so the message below is
    // searched only when findings[0] is the finding the row describes.
    ASSERT_EQ(SeenAll(findings), GetParam().Findings);
    // Rows that expect nothing end here; findings[0] does not exist for them.
    if (findings.empty()) {
        return;
    }
    const std::string message = Cp1251ToUtf8(findings[0].Message);
    for (const auto& piece : GetParam().MessageHas) {
        EXPECT_NE(message.find(piece), std::string::npos) << "«" << piece << "» not in: " << message;
    }
}

// The ground the trap table stands on: were the base vocabulary to give a finding, it would turn
// up in the rows that only append to it and their expected lists would no longer fit.
TEST(LintClean, TheCleanVocabularyHasNoFindings) {
    EXPECT_EQ(SeenAll(TVocabulary().Lint()), std::vector<TExpected>{});
}

// The endings in case order, with ВП fourth and ТП fifth. ВП equals the first form here, so «бел»
// gives «белый» in ВП, the very word that the lone names below are spelled with.
constexpr test::TEndings kWhiteEndings = {"ый", "ого", "ому", "ый", "ым", "ом"};

// Expected rows follow the field order of TExpected: code, verb, template, element, object, other,
// case, word. So {SameName, {}, {}, {}, 2, 0, "ВП", "ключ"} reads: object 2 has in ВП the form
// «ключ» that object 0 already holds. In the first row the planted ТП form is «ключами», not
// «ключом», which is why ВП alone is reported; the second row takes both forms and gets two
// findings.
INSTANTIATE_TEST_SUITE_P(
    EachCode, LintTrap,
    ::testing::Values(
        TTrapCase{"ShadowedMainForm",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("ключ", {"", "а", "у", "", "ами", "е"})); },
                  {{TLintCode::SameName, {}, {}, {}, 2, 0, "ВП", "ключ"}},
                  {"№2", "№0", "«ключ»"}},
        TTrapCase{"ShadowedInEachUsedCase",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("ключ", {"x", "x", "x", "", "ом", "x"})); },
                  {{TLintCode::SameName, {}, {}, {}, 2, 0, "ВП", "ключ"},
                   {TLintCode::SameName, {}, {}, {}, 2, 0, "ТП", "ключом"}},
                  {}},
        // Only the cases that object elements use are ever looked up: ИП, РП and ДП are not.
        TTrapCase{"FormsOfUnusedCasesAreLeftAlone",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("ключ", {"", "а", "у", "ик", "иком", "Е"})); },
                  {},
                  {}},
        // ё and е are one letter: «зелёный» and «зеленый» are one form.
        TTrapCase{"ShadowedAcrossYo",
                  [](TVocabulary& v) {
                      // With ВП the only case in use, the pair planted below is reported once, and
                      // the ТП forms are not looked up.
                      v.Command.Templates = {MakeTemplate({Object("ВП")})};
                      v.Items.push_back(MakeItem("зелёный", kNoEndings));
                      // Objects 2 and 3 differ only in ё and е. The finding quotes the spelling of
                      // the later object, «зеленый», not the one it collides with.
                      v.Items.push_back(MakeItem("зеленый", kNoEndings));
                  },
                  {{TLintCode::SameName, {}, {}, {}, 3, 2, "ВП", "зеленый"}},
                  {"№3", "№2"}},
        TTrapCase{"PrefixCapturesMainAcrossYo",
                  [](TVocabulary& v) {
                      v.Command.Templates = {MakeTemplate({Object("ВП")})};
                      // The qualifying word of object 2 comes out as «зелёный» in ВП, with ё,
                      // while the lone object 3 is written with е. The match has to hold between a
                      // qualifying word and a noun too, not only between two nouns.
                      v.Items.push_back(MakeItem("зелён", kWhiteEndings, "шар", kNoEndings));
                      v.Items.push_back(MakeItem("зеленый", kNoEndings));
                  },
                  {{TLintCode::PrefixIsLoneName, {}, {}, {}, 3, 2, "ВП", "зеленый"}},
                  {"№3", "№2"}},
        TTrapCase{"DuplicateVerbAcrossYo",
                  [](TVocabulary& v) { v.Command.Verbs = {W("ещё"), W("Еще")}; },
                  {{TLintCode::DuplicateVerb, 1, {}, {}, {}, {}, {}, "Еще"}},
                  {"№1", "№0", "ё и е"}},
        // Objects that share a qualifying word, or a noun, are told apart by their other word.
        TTrapCase{"SharedPrefixIsNoTrap",
                  [](TVocabulary& v) {
                      // In ВП this object shares «старый» with object 1 and differs by its noun,
                      // «ящик» against «сундук». In ТП even the first words differ, «старою»
                      // against «старым».
                      v.Items.push_back(MakeItem("стар", {"ый", "ого", "ому", "ый", "ою", "ом"}, "ящик", kKeyEndings));
                  },
                  {},
                  {}},
        TTrapCase{"SharedNounIsNoTrap",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("нов", kOldEndings, "ключ", kKeyEndings)); },
                  {},
                  {}},
        TTrapCase{"SameWholeName",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("стар", kOldEndings, "сундук", kKeyEndings)); },
                  {{TLintCode::SameName, {}, {}, {}, 2, 1, "ВП", "сундук"},
                   {TLintCode::SameName, {}, {}, {}, 2, 1, "ТП", "сундуком"}},
                  {"№2", "№1", "«старый сундук»", "префикс"}},
        // A lone noun that a qualified object has too is never the one its word finds.
        TTrapCase{"LoneNameAfterAQualifiedOne",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("сундук", kKeyEndings)); },
                  {{TLintCode::ShadowedForm, {}, {}, {}, 2, 1, "ВП", "сундук"},
                   {TLintCode::ShadowedForm, {}, {}, {}, 2, 1, "ТП", "сундуком"}},
                  {"№2", "№1", "«сундук»"}},
        // The qualified object's main form as another's qualifying word: named by both words.
        TTrapCase{"QualifiedMainFormAsAPrefixIsNoTrap",
                  [](TVocabulary& v) {
                      v.Command.Templates = {MakeTemplate({Object("ВП")})};
                      v.Items.push_back(MakeItem("бел", kWhiteEndings, "конь", kNoEndings));
                      // Object 3 reads «красный белый»: its noun equals the qualifying word of
                      // object 2. It has a qualifying word of its own, and that alone separates
                      // this row from the next one, where a lone «белый» is reported.
                      v.Items.push_back(MakeItem("красн", kWhiteEndings, "белый", kNoEndings));
                  },
                  {},
                  {}},
        TTrapCase{"PrefixCapturesMain",
                  [](TVocabulary& v) {
                      v.Command.Templates = {MakeTemplate({Object("ВП")})};
                      v.Items.push_back(MakeItem("бел", kWhiteEndings, "конь", kNoEndings));
                      // Object 3 is the single word «белый», which is also how «белый конь»,
                      // object 2, begins. The finding is about the lone object and names the
                      // qualified one as Other.
                      v.Items.push_back(MakeItem("белый", kNoEndings));
                  },
                  {{TLintCode::PrefixIsLoneName, {}, {}, {}, 3, 2, "ВП", "белый"}},
                  {"№3", "№2", "«белый»", "префикс"}},
        // The captured main form comes first: found when the prefix form comes.
        TTrapCase{"PrefixOfALaterObjectCapturesMain",
                  [](TVocabulary& v) {
                      v.Command.Templates = {MakeTemplate({Object("ВП")})};
                      v.Items.push_back(MakeItem("белый", kNoEndings));
                      // The same pair in reverse order: the lone name is now object 2 and the
                      // qualified one object 3, and the finding still stands on the lone name. So
                      // Object may be the earlier of the two here, unlike in same-name, where it
                      // is the later.
                      v.Items.push_back(MakeItem("бел", kWhiteEndings, "конь", kNoEndings));
                  },
                  {{TLintCode::PrefixIsLoneName, {}, {}, {}, 2, 3, "ВП", "белый"}},
                  {"№2", "№3"}},
        TTrapCase{"ConstantWithCapital",
                  [](TVocabulary& v) { v.Command.Templates.push_back(MakeTemplate({Object("ВП"), Constant("Со")})); },
                  {{TLintCode::NeverMatches, {}, 2, 1, {}, {}, {}, "Со"}},
                  {"Шаблон №2, элемент №1", "заглавную", "строчными"}},
        TTrapCase{"ConstantWithSpace",
                  [](TVocabulary& v) {
                      // The object element before the constant is number 0, so the constant is
                      // element 1 of template 2. Template 0 also begins with an object in ВП, yet
                      // the finding about the constant is the only one expected.
                      v.Command.Templates.push_back(MakeTemplate({Object("ВП"), Constant("со стола")}));
                  },
                  {{TLintCode::NeverMatches, {}, 2, 1, {}, {}, {}, "со стола"}},
                  {"пробел"}},
        TTrapCase{"EmptyConstant",
                  [](TVocabulary& v) { v.Command.Templates.push_back(MakeTemplate({Object("ВП"), Constant("")})); },
                  {{TLintCode::NeverMatches, {}, 2, 1, {}, {}, {}, ""}},
                  {"пустая константа"}},
        TTrapCase{"MainFormWithCapital",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("Ящик", kKeyEndings)); },
                  {{TLintCode::NeverMatches, {}, {}, {}, 2, {}, "ВП", "Ящик"},
                   {TLintCode::NeverMatches, {}, {}, {}, 2, {}, "ТП", "Ящиком"}},
                  {"Объект №2", "основная"}},
        // A capital letter in an ending counts only in the case of that ending.
        TTrapCase{"CapitalInOneEnding",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("ящик", {"", "а", "у", "", "оМ", "е"})); },
                  {{TLintCode::NeverMatches, {}, {}, {}, 2, {}, "ТП", "ящикоМ"}},
                  {}},
        TTrapCase{"PrefixFormWithSpace",
                  [](TVocabulary& v) { v.Items.push_back(MakeItem("очень стар", kOldEndings, "ящик", kKeyEndings)); },
                  {{TLintCode::NeverMatches, {}, {}, {}, 2, {}, "ВП", "очень старый"},
                   {TLintCode::NeverMatches, {}, {}, {}, 2, {}, "ТП", "очень старым"}},
                  {"префиксная", "пробел"}},
        TTrapCase{"VerbWithSpace",
                  [](TVocabulary& v) { v.Command.Verbs.push_back(W("взять с")); },
                  {{TLintCode::NeverMatches, 2, {}, {}, {}, {}, {}, "взять с"}},
                  {"Глагол №2", "пробел"}},
        TTrapCase{"EmptyVerb",
                  [](TVocabulary& v) { v.Command.Verbs.emplace_back(); },
                  {{TLintCode::NeverMatches, 2, {}, {}, {}, {}, {}, {}}},
                  {"Глагол №2 пустой"}},
        TTrapCase{"DuplicateVerbInAnotherLetterCase",
                  [](TVocabulary& v) { v.Command.Verbs.push_back(W("Взять")); },
                  {{TLintCode::DuplicateVerb, 2, {}, {}, {}, {}, {}, "Взять"}},
                  {"№2", "№0"}},
        TTrapCase{"NoVerbs",
                  [](TVocabulary& v) { v.Command.Verbs.clear(); },
                  {{TLintCode::NoVerbs, {}, {}, {}, {}, {}, {}, {}}},
                  {"Нет глаголов"}},
        TTrapCase{"UnknownCaseCode",
                  [](TVocabulary& v) { v.Command.Templates.push_back(MakeTemplate({{kObjectElement, W("ЗП")}})); },
                  {{TLintCode::UnknownCaseCode, {}, 2, 0, {}, {}, "ЗП", {}}},
                  {"«ЗП»", "В словаре нет слова"}},
        // Case codes are read without regard to letter case, as the analysis reads them.
        TTrapCase{"CaseCodeInSmallLetters",
                  [](TVocabulary& v) { v.Command.Templates = {MakeTemplate({Object("вп")})}; },
                  {},
                  {}},
        TTrapCase{"UnknownElementCode",
                  [](TVocabulary& v) { v.Command.Templates.push_back(MakeTemplate({{7, W("ВП")}})); },
                  {{TLintCode::UnknownElementCode, {}, 2, 0, {}, {}, {}, {}}},
                  {"код элемента 7"}},
        // Forms held in the endings alone, none in the dative.
        TTrapCase{"CaseWithoutObjects",
                  [](TVocabulary& v) {
                      // Element 0 uses ВП, which both objects below have, so the finding has to
                      // point at element 1 and its ДП.
                      v.Command.Templates.push_back(MakeTemplate({Object("ВП"), Object("ДП")}));
                      // The stems are empty, so an empty ending leaves no form at all; with a stem
                      // the form would be the bare stem. Object 1 still has a qualifying word in
                      // the dative, from «стар», but no noun to go with it, and this does not
                      // count as an object in ДП.
                      v.Items = {MakeItem("", {"ключ", "ключа", "", "ключ", "ключом", "ключе"}),
                                 MakeItem("стар", kOldEndings, "", {"сундук", "сундука", "", "сундук", "сундуком", ""})};
                  },
                  {{TLintCode::CaseWithoutObjects, {}, 2, 1, {}, {}, "ДП", {}}},
                  {"падеже ДП"}}));

// unreachable-template: the three ways an earlier template cuts a later one off, and a template
// that only some of its phrases reach.
struct TUnreachableCase {
    // Fields are filled by position in the table below, so their order is part of each row.
    // Templates and Items replace those of TVocabulary, while its verbs stay; this is why the
    // phrases begin with «взять», verb 0.
    std::string Name;
    std::vector<TTemplate> Templates;
    std::vector<TItem> Items;
    std::optional<std::size_t> Template; // the unreachable one; none: no finding
    // Left empty, like the fields after it, when no finding is expected; the test returns before
    // reading them.
    std::string Phrase;                  // the phrase tried, UTF-8
    std::optional<std::size_t> EarlierTemplate;
    // Set when the earlier template stops the analysis with an error at this element. None means
    // that the earlier template recognises the whole phrase itself.
    std::optional<std::size_t> EarlierElement;
    std::vector<std::string> MessageHas;
};

void PrintTo(const TUnreachableCase& c, std::ostream* os) {
    *os << c.Name;
}

class LintUnreachable : public ::testing::TestWithParam<TUnreachableCase> {};

// Checks the numbers of the finding first, then the evidence the lint gives for it: a phrase meant
// for the template, and the earlier template that takes it.
TEST_P(LintUnreachable, NamesWhatTookThePhrase) {
    const TUnreachableCase& c = GetParam();
    TVocabulary vocabulary;
    vocabulary.Command.Templates = c.Templates;
    vocabulary.Items = c.Items;
    const auto findings = vocabulary.Lint();
    // For a row where the template can be reached, an empty result is the whole check.
    if (!c.Template) {
        EXPECT_EQ(SeenAll(findings), std::vector<TExpected>{});
        return;
    }
    // Only the code and the template number go into the general fields. What took the phrase
    // stands in Phrase, EarlierTemplate and EarlierElement, which TExpected lacks, so they are
    // compared separately below.
    const TExpected expected{TLintCode::UnreachableTemplate, {}, c.Template, {}, {}, {}, {}, {}};
    // Ends the test unless there is exactly this one finding, which makes findings[0] below valid.
    ASSERT_EQ(SeenAll(findings), std::vector<TExpected>{expected});
    const TLintFinding& finding = findings[0];
    // Compares an optional with a plain string, so a finding without a phrase fails here instead
    // of passing as an empty one.
    EXPECT_EQ(Utf8(finding.Phrase), c.Phrase);
    EXPECT_EQ(finding.EarlierTemplate, c.EarlierTemplate);
    EXPECT_EQ(finding.EarlierElement, c.EarlierElement);
    const std::string message = Cp1251ToUtf8(finding.Message);
    for (const auto& piece : c.MessageHas) {
        EXPECT_NE(message.find(piece), std::string::npos) << "«" << piece << "» not in: " << message;
    }
}

// A lone noun: one word of a phrase is enough to name it, as in «взять ключ».
const TItem kKey = MakeItem("ключ", kKeyEndings);
// In the last row this second object is what saves template 1: template 0 wants the constant
// «ключом» after the object, and «сундуком» does not match it, so that phrase goes on to template
// 1.
const TItem kOldChest = MakeItem("стар", kOldEndings, "сундук", kKeyEndings);
// «старый» with no main form in the accusative: the word is only ever a prefix there.
const TItem kOldOnly = MakeItem("стар", kOldEndings, "", {"сундук", "", "", "", "", ""});

// In the flagged rows template 1 is cut off by template 0. Take the second row: in «взять ключ на
// ключ» element 0 of template 0 reads «ключ», then element 1, an object too, meets «на», which is
// no object's word. The analysis ends there with an error instead of trying template 1, hence
// earlier template 0, earlier element 1. In the first row template 0 recognises the phrase to its
// end, so the earlier element is {}.
INSTANTIATE_TEST_SUITE_P(
    Ways, LintUnreachable,
    ::testing::Values(TUnreachableCase{"AnEarlierTemplateWinsFirst",
                                       {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП")})},
                                       {kKey, kOldChest},
                                       1,
                                       "взять ключ",
                                       0,
                                       {},
                                       {"Шаблон №1 недостижим", "«взять ключ»", "раньше распознаёт шаблон №0"}},
                      // «на» meets the earlier template's second object element: not in the dictionary.
                      TUnreachableCase{"AnEarlierTemplateEndsWithAnUnknownWord",
                                       {MakeTemplate({Object("ВП"), Object("ВП")}),
                                        MakeTemplate({Object("ВП"), Constant("на"), Object("ВП")})},
                                       {kKey, kOldChest},
                                       1,
                                       "взять ключ на ключ",
                                       0,
                                       1,
                                       {"в шаблоне №0 на элементе №1", "нет в словаре"}},
                      // «старый» is read as the prefix of object 0 and «ключ» is object 1.
                      TUnreachableCase{"AnEarlierTemplateEndsWithAnInvalidCombination",
                                       {MakeTemplate({Object("ВП")}), MakeTemplate({Constant("старый"), Object("ВП")})},
                                       {kOldOnly, kKey},
                                       1,
                                       "взять старый ключ",
                                       0,
                                       0,
                                       {"в шаблоне №0 на элементе №0", "недопустимым сочетанием"}},
                      // The verb alone: the object element reads the empty word as the prefix of «ключ».
                      TUnreachableCase{"ATemplateWithoutElementsBehindAnObjectElement",
                                       {MakeTemplate({Object("ВП")}), MakeTemplate({})},
                                       {kKey},
                                       1,
                                       "взять",
                                       0,
                                       0,
                                       {}},
                      // «взять ключ ключом» goes to template 0, but «взять сундук сундуком» reaches template 1.
                      TUnreachableCase{"ReachedWithAnotherObject",
                                       {MakeTemplate({Object("ВП"), Constant("ключом")}),
                                        MakeTemplate({Object("ВП"), Object("ТП")})},
                                       {kKey, kOldChest},
                                       {},
                                       {},
                                       {},
                                       {},
                                       {}}));

// The forms are read in batches: an earlier holder in the same batch and in an earlier one.
TEST(LintManyObjects, FindsTheFirstHolderWhereverItStands) {
    TVocabulary v;
    // One template with one case, so each repeated object gives a single finding and no template
    // finding mixes in.
    v.Command.Templates = {MakeTemplate({Object("ВП")})};
    v.Items.clear();
    // The names differ only in their number, from «предмет0» to «предмет99». «предмет3» is also
    // the beginning of «предмет33», so comparing less than whole forms would add findings.
    for (int i = 0; i < 100; ++i) {
        v.Items.push_back(MakeItem("предмет" + std::to_string(i), kKeyEndings));
    }
    // Copying over an object removes its own name: «предмет40» is gone and «предмет33» stands at
    // 33 and 40. These two are near each other, while 3 is far from 70 and 71.
    v.Items[40] = v.Items[33];
    v.Items[70] = v.Items[3];
    // A third holder of the same name. It has to be reported against object 3, the first holder,
    // and not against object 70 right before it.
    v.Items[71] = v.Items[3];
    EXPECT_EQ(SeenAll(v.Lint()), (std::vector<TExpected>{
                                     {TLintCode::SameName, {}, {}, {}, 40, 33, "ВП", "предмет33"},
                                     {TLintCode::SameName, {}, {}, {}, 70, 3, "ВП", "предмет3"},
                                     {TLintCode::SameName, {}, {}, {}, 71, 3, "ВП", "предмет3"},
                                 }));
}

// Every trap at once, in the order of the findings: verb forms, objects, templates.
TEST(LintEveryTrap, AllFoundInOrder) {
    TVocabulary v;
    // Verb 1 repeats verb 0 in another letter case and verb 2 contains a space. Verb 0 remains
    // usable, and the phrases for the template check need one.
    v.Command.Verbs = {W("взять"), W("Взять"), W("взять с")};
    // By number: 0 is sound, 1 repeats it and cannot be reached, 2 has a constant with a capital
    // letter, 3 an unknown case code, 4 an unknown element code, and 5 asks for ДП, which none of
    // the objects below has.
    v.Command.Templates = {MakeTemplate({Object("ВП")}),
                           MakeTemplate({Object("ВП")}),
                           MakeTemplate({Object("ВП"), Constant("Со")}),
                           MakeTemplate({{kObjectElement, W("ЗП")}}),
                           MakeTemplate({{5, W("ВП")}}),
                           MakeTemplate({Object("ДП")})};
    // An empty stem with whole words as endings, so that the empty third place means no dative
    // form. Each object in this test leaves its dative noun out, or template 5 would not be
    // reported.
    const TItem key = MakeItem("", {"ключ", "ключа", "", "ключ", "ключом", "ключе"});
    // Object 1 repeats object 0, giving same-name. Object 2 begins with «белый» in ВП, which is
    // all there is to the lone object 3, giving prefix-is-lone-name. ВП is the only case here that
    // is both known and held by an object, so each pair is reported once.
    v.Items = {key, key, MakeItem("бел", kWhiteEndings, "", {"конь", "коня", "", "коня", "конём", "коне"}),
               MakeItem("", {"белый", "", "", "белый", "", ""})};
    // Within each group the order follows the numbers: verbs 1 and 2, objects 1 and 3, templates 1
    // to 5. The kind of trap does not affect it, so template 1 with its warning comes before the
    // errors of templates 2 to 5.
    EXPECT_EQ(SeenAll(v.Lint()), (std::vector<TExpected>{
                                     {TLintCode::DuplicateVerb, 1, {}, {}, {}, {}, {}, "Взять"},
                                     {TLintCode::NeverMatches, 2, {}, {}, {}, {}, {}, "взять с"},
                                     {TLintCode::SameName, {}, {}, {}, 1, 0, "ВП", "ключ"},
                                     {TLintCode::PrefixIsLoneName, {}, {}, {}, 3, 2, "ВП", "белый"},
                                     {TLintCode::UnreachableTemplate, {}, 1, {}, {}, {}, {}, {}},
                                     {TLintCode::NeverMatches, {}, 2, 1, {}, {}, {}, "Со"},
                                     {TLintCode::UnknownCaseCode, {}, 3, 0, {}, {}, "ЗП", {}},
                                     {TLintCode::UnknownElementCode, {}, 4, 0, {}, {}, {}, {}},
                                     {TLintCode::CaseWithoutObjects, {}, 5, 0, {}, {}, "ДП", {}},
                                 }));
}

// Every code with its stable name and severity, which scripts and the command line's exit status
// rely on.
TEST(LintCodes, EachHasItsNameAndSeverity) {
    struct TCode {
        TLintCode Code;
        std::string_view Name;
        TLintSeverity Severity;
    };
    // Written out by hand, so that a changed name or severity fails here. The loop below checks
    // only what is listed: a code added to TLintCode needs its own row to be covered.
    const std::vector<TCode> codes = {
        {TLintCode::NoVerbs, "no-verbs", TLintSeverity::Error},
        {TLintCode::DuplicateVerb, "duplicate-verb", TLintSeverity::Warning},
        {TLintCode::NeverMatches, "never-matches", TLintSeverity::Error},
        {TLintCode::UnknownElementCode, "unknown-element-code", TLintSeverity::Error},
        {TLintCode::UnknownCaseCode, "unknown-case-code", TLintSeverity::Error},
        {TLintCode::CaseWithoutObjects, "case-without-objects", TLintSeverity::Error},
        {TLintCode::UnreachableTemplate, "unreachable-template", TLintSeverity::Warning},
        {TLintCode::ShadowedForm, "shadowed-form", TLintSeverity::Warning},
        {TLintCode::PrefixIsLoneName, "prefix-is-lone-name", TLintSeverity::Warning},
        {TLintCode::SameName, "same-name", TLintSeverity::Warning},
        {TLintCode::VerbInTwoCommands, "verb-in-two-commands", TLintSeverity::Warning},
    };
    for (const TCode& c : codes) {
        EXPECT_EQ(LintCodeName(c.Code), c.Name);
        // Two severities say little when they differ, so the code's name is added to the failure
        // text to show which row it was.
        EXPECT_EQ(SeverityOf(c.Code), c.Severity) << c.Name;
    }
    EXPECT_EQ(LintSeverityName(TLintSeverity::Error), "error");
    EXPECT_EQ(LintSeverityName(TLintSeverity::Warning), "warning");
}

// A set: the verb forms of each command, then those shared with an earlier command (each named
// once per command, against the first that holds it), the dictionary once, then each command's
// templates; the command findings name their command.
TEST(LintCommandSet, NamesSharedVerbFormsAndEachFindingsCommand) {
    const TVocabulary v;
    std::vector<TNamedCommand> set(3);
    set[0] = {"взять", v.Command};
    // Copies the templates along with the verbs; the verbs are replaced on the next line, so this
    // command has sound templates and gives verb findings only.
    set[1] = {"схватить", v.Command};
    // Verb 2 repeats verb 1 within the command, and both are the form «взять» of command 0. The
    // expected result is one duplicate-verb for verb 2 and one verb-in-two-commands for verb 1;
    // verb 2 is not reported as shared a second time.
    set[1].Command.Verbs = {W("схватить"), W("Взять"), W("взять")};
    set[2] = {"пусто", v.Command};
    set[2].Command.Verbs = {W("Возьми")};
    // Becomes template 2 and repeats template 0, so it cannot be reached. This gives the set a
    // template finding that has to name command 2.
    set[2].Command.Templates.push_back(MakeTemplate({Object("ВП")}));
    std::vector<TItem> items = v.Items;
    // Object 2 is a copy of object 0. All three commands use the same dictionary, yet the copy is
    // expected once per case and not once per command.
    items.push_back(items[0]);
    TItemList list;
    list.Assign(items);
    const auto findings = LintCommandSet(set, list);
    // TExpected has no field for the command, so it is paired with each finding. Dictionary
    // findings belong to no command, and their second half is {}.
    std::vector<std::pair<TExpected, std::optional<std::size_t>>> seen;
    seen.reserve(findings.size());
    for (const auto& finding : findings) {
        seen.emplace_back(Seen(finding), finding.Command);
    }
    using TSeen = std::pair<TExpected, std::optional<std::size_t>>;
    EXPECT_EQ(seen, (std::vector<TSeen>{
                        {{TLintCode::DuplicateVerb, 2, {}, {}, {}, {}, {}, "взять"}, 1},
                        {{TLintCode::VerbInTwoCommands, 1, {}, {}, {}, {}, {}, "Взять"}, 1},
                        {{TLintCode::VerbInTwoCommands, 0, {}, {}, {}, {}, {}, "Возьми"}, 2},
                        {{TLintCode::SameName, {}, {}, {}, 2, 0, "ВП", "ключ"}, {}},
                        {{TLintCode::SameName, {}, {}, {}, 2, 0, "ТП", "ключом"}, {}},
                        {{TLintCode::UnreachableTemplate, {}, 2, {}, {}, {}, {}, {}}, 2},
                    }));
    // The comparison above is an EXPECT and lets the test run on after a failure; this check keeps
    // the indexing below within bounds.
    ASSERT_EQ(findings.size(), 6U);
    EXPECT_EQ(findings[1].OtherCommand, 0U);
    // «Возьми» is verb 1 of command 0 in another letter case. Command 1 lies in between but does
    // not have this form, so the other command is 0.
    EXPECT_EQ(findings[2].OtherCommand, 0U);
    // A command finding opens its message with the command's name, before the words that a
    // single-command check would use.
    EXPECT_TRUE(
        Cp1251ToUtf8(findings[2].Message).starts_with("Команда «пусто»: Глагол №0 «Возьми» есть и в команде «взять»"))
        << Cp1251ToUtf8(findings[2].Message);
    // A dictionary finding begins with the object at once, with no command named before it.
    EXPECT_TRUE(Cp1251ToUtf8(findings[3].Message).starts_with("Объект №2")) << Cp1251ToUtf8(findings[3].Message);
}

// A check asked about its progress: going on gives the same findings as without, with the work
// counted up to its whole; stopping at the first question after the objects began hands no
// finding on from then.
TEST(LintProgress, GoesOnToTheSameFindingsOrStopsWhereAsked) {
    TVocabulary v;
    // The second template repeats the first, so the run also ends with a template finding, and the
    // comparison with the full result covers the work after the objects too.
    v.Command.Templates = {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП")})};
    v.Items.clear();
    for (int i = 0; i < 10000; ++i) {
        // The remainder makes objects 9000 to 9999 repeat objects 0 to 999: object 9000 is
        // «предмет0» again and object 9999 is «предмет999». The first 9000 names are all
        // different, so the dictionary gives no finding for a long stretch.
        v.Items.push_back(MakeItem("предмет" + std::to_string(i % 9000), kKeyEndings));
    }
    const std::vector<TNamedCommand> set = {{"взять", v.Command}};
    TItemList list;
    list.Assign(v.Items);
    // The form without callbacks returns its findings as a list, and that list is the measure for
    // the run with callbacks below.
    const auto whole = LintCommandSet(set, list);

    std::vector<TLintFinding> seen;
    // Captures the vector by reference, and both runs below append to it, one finding per call.
    auto collect = [&seen](const TLintFinding& finding) { seen.push_back(finding); };
    std::vector<std::pair<std::size_t, std::size_t>> asked;
    // Returning true asks the check to go on, and the call then returns true for a finished run.
    // The pairs are recorded to look at the course of the count afterwards.
    EXPECT_TRUE(LintCommandSet(set, list, collect, [&asked](std::size_t done, std::size_t total) {
        asked.emplace_back(done, total);
        return true;
    }));
    EXPECT_EQ(seen, whole);
    // There must be more than two questions, or stopping at the second one, as done further down,
    // would not be stopping midway.
    ASSERT_GT(asked.size(), 2U);
    EXPECT_EQ(asked.front().first, 0U);
    // The last question comes with the work fully counted: done has reached total.
    EXPECT_EQ(asked.back().first, asked.back().second);
    // Pairs compare by their first number, then by the second, so this says that the work done
    // does not go backwards from one question to the next.
    EXPECT_TRUE(std::ranges::is_sorted(asked));

    // Needed because the same collector is used again; findings left from the full run would make
    // the check for an empty list fail.
    seen.clear();
    std::size_t questions = 0;
    EXPECT_FALSE(
        LintCommandSet(set, list, collect, [&questions](std::size_t, std::size_t) { return ++questions < 2; }));
    EXPECT_TRUE(seen.empty()); // the repeated names begin at object 9000, long after the second question
}

// A long form or phrase is cut to its beginning and its length in the message; the finding's own
// fields keep it whole.
TEST(LintLongTexts, AreCutInMessagesAndWholeInTheFinding) {
    // In CP1251 «я» is one byte, so this is 5000 characters in 5000 bytes. In UTF-8 it takes two
    // bytes, and an uncut message would exceed 10000 bytes, far above the limit checked below.
    const std::string stem(5000, W("я")[0]);
    TVocabulary v;
    // Two equal templates give the second finding, the one with a phrase; using only ВП keeps the
    // repeated name to one finding.
    v.Command.Templates = {MakeTemplate({Object("ВП")}), MakeTemplate({Object("ВП")})};
    // Items with all their slots empty. Only the main stem is filled in, so with no endings the
    // form looked up is the stem itself.
    v.Items = {TItem{}, TItem{}};
    v.Items[0][kMainStemSlot] = stem;
    v.Items[1][kMainStemSlot] = stem;
    const auto findings = v.Lint();
    ASSERT_EQ(findings.size(), 2U);
    EXPECT_EQ(findings[0].Code, TLintCode::SameName);
    EXPECT_EQ(findings[0].Word, stem);
    EXPECT_EQ(findings[1].Code, TLintCode::UnreachableTemplate);
    // The phrase is the verb, a space and the stem: 6 + 5000 = 5006 characters, the length quoted
    // in its message.
    EXPECT_EQ(findings[1].Phrase, W("взять ") + stem);
    for (const TLintFinding& finding : findings) {
        const std::string message = Cp1251ToUtf8(finding.Message);
        // Measured in UTF-8 bytes, with ample room for the fixed wording and the shortened quotes,
        // but not for even one text left whole.
        EXPECT_LT(message.size(), 1000U) << message;
    }
    // The quote keeps the first 40 characters and then gives the full length, here 5000.
    EXPECT_NE(Cp1251ToUtf8(findings[0].Message).find("«" + Cp1251ToUtf8(stem.substr(0, 40)) + "… (длина 5000)»"),
              std::string::npos)
        << Cp1251ToUtf8(findings[0].Message);
    // The same 40 characters, counted over the whole phrase: «взять » takes 6, which leaves 34 for
    // the stem.
    EXPECT_NE(Cp1251ToUtf8(findings[1].Message)
                  .find("«" + Cp1251ToUtf8(W("взять ") + stem.substr(0, 34)) + "… (длина 5006)»"),
              std::string::npos)
        << Cp1251ToUtf8(findings[1].Message);
}

} // namespace
} // namespace veltron
