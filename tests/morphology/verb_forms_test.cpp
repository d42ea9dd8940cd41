#include "core/codepage.h"
#include "morphology/verb_forms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veltron::morphology {
namespace {

// "возьми возьмите возьму возьмём": the four forms after the infinitive, "-" for a missing one.
std::string Shown(const TVerbReading& verb) {
    std::string text;
    for (const std::string* form : {&verb.Imperative, &verb.ImperativePlural, &verb.First, &verb.Inclusive}) {
        text += (text.empty() ? "" : " ") + (form->empty() ? std::string("-") : Cp1251ToUtf8(*form));
    }
    return text;
}

struct TVerbCase {
    const char* Infinitive;
    const char* Forms;
    bool Perfective;
};

TEST(VerbForms, GivesTheFormsOfACommand) {
    const std::vector<TVerbCase> cases = {
        {"взять", "возьми возьмите возьму возьмём", true},
        {"открыть", "открой откройте открою откроем", true},
        {"положить", "положи положите положу положим", true},
        {"одеться", "оденься оденьтесь оденусь оденемся", true}, // reflexive
        {"умыться", "умойся умойтесь умоюсь умоемся", true},
        {"брать", "бери берите беру -", false},  // the imperfective of взять
        {"писать", "пиши пишите пишу -", false}, // the transitive verb of that spelling first
        {"идти", "иди идите иду идём", false},
        // No first person singular where the standard language has none (no побежу, очучусь),
        // nor another verb's form (держу is держать's).
        {"победить", "победи победите - победим", true},
        {"очутиться", "очутись очутитесь - очутимся", true},
        {"дерзить", "дерзи дерзите - -", false},
        {"Взять ", "возьми возьмите возьму возьмём", true},
        // Of two verbs of one spelling, the common one first: to press, not to reap.
        {"жать", "жми жмите жму -", false},
        {"пожать", "пожми пожмите пожму пожмём", true},
        {"зажать", "зажми зажмите зажму зажмём", true},
    };
    for (const auto& c : cases) {
        const TVerbResult result = VerbForms(Cp1251(c.Infinitive));
        ASSERT_FALSE(result.Verbs.empty()) << c.Infinitive;
        EXPECT_EQ(Shown(result.Verbs[0]), c.Forms) << c.Infinitive;
        EXPECT_EQ(result.Verbs[0].Perfective, c.Perfective) << c.Infinitive;
        EXPECT_FALSE(result.Verbs[0].Guessed) << c.Infinitive;
    }
}

TEST(VerbForms, ASpellingOfTwoVerbsGivesBothThePerfectiveFirst) {
    const TVerbResult cut = VerbForms(Cp1251("разрезать"));
    ASSERT_EQ(cut.Verbs.size(), 2U);
    EXPECT_EQ(Shown(cut.Verbs[0]), "разрежь разрежьте разрежу разрежем");
    EXPECT_EQ(Shown(cut.Verbs[1]), "разрезай разрезайте разрезаю -");
    EXPECT_TRUE(cut.Verbs[0].Perfective);
    const TVerbResult run = VerbForms(Cp1251("бежать"));
    ASSERT_EQ(run.Verbs.size(), 2U);
    EXPECT_EQ(Shown(run.Verbs[0]).substr(0, Cp1251ToUtf8(Cp1251("беги бегите бегу")).size()), "беги бегите бегу");
}

TEST(VerbForms, FormsListsEachFormOnceInOrder) {
    const TVerbReading take = VerbForms(Cp1251("взять")).Verbs.at(0);
    std::vector<std::string> forms;
    for (const std::string& form : take.Forms()) {
        forms.push_back(Cp1251ToUtf8(form));
    }
    EXPECT_EQ(forms, (std::vector<std::string>{"взять", "возьми", "возьмите", "возьму", "возьмём"}));
    TVerbOptions noYo;
    noYo.KeepYo = false;
    EXPECT_EQ(Cp1251ToUtf8(VerbForms(Cp1251("взять"), noYo).Verbs.at(0).Inclusive), "возьмем");
}

TEST(VerbForms, AVerbTheDictionaryLacksIsGuessedByAnalogy) {
    TVerbOptions guess;
    guess.GuessOnly = true;
    const std::vector<TVerbCase> cases = {
        {"перекрыть", "перекрой перекройте перекрою перекроем", true},
        {"зашмыгать", "зашмыгай зашмыгайте зашмыгаю зашмыгаем", true},
        // After the dictionary's verbs of that ending, which have no first person.
        {"отпобедить", "отпобеди отпобедите - отпобедим", true},
        {"заочутиться", "заочутись заочутитесь - заочутимся", true},
    };
    for (const auto& c : cases) {
        const TVerbResult result = VerbForms(Cp1251(c.Infinitive), guess);
        ASSERT_EQ(result.Verbs.size(), 1U) << c.Infinitive;
        EXPECT_TRUE(result.Verbs[0].Guessed);
        EXPECT_EQ(Cp1251ToUtf8(result.Verbs[0].Infinitive), c.Infinitive);
        EXPECT_EQ(Shown(result.Verbs[0]), c.Forms) << c.Infinitive;
    }
}

TEST(VerbForms, RefusesWhatIsNoInfinitive) {
    struct TCase {
        const char* Text;
        TVerbRefusal Refusal;
    };
    const std::vector<TCase> cases = {
        {"", TVerbRefusal::Empty},
        {"  ", TVerbRefusal::Empty},
        {"взять2", TVerbRefusal::NotAWord},
        {"взять книгу", TVerbRefusal::NotAWord},
        {"стол", TVerbRefusal::NotAnInfinitive},
        {"возьми", TVerbRefusal::NotAnInfinitive},
        {"ть", TVerbRefusal::NotAnInfinitive},
    };
    for (const auto& c : cases) {
        const TVerbResult result = VerbForms(Cp1251(c.Text));
        EXPECT_EQ(result.Refusal, c.Refusal) << c.Text;
        EXPECT_TRUE(result.Verbs.empty()) << c.Text;
    }
}

} // namespace
} // namespace veltron::morphology
