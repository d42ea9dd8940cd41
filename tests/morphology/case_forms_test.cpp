#include "core/codepage.h"
#include "morphology/case_forms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veltron::morphology {
namespace {

// The fourteen slots as UTF-8, "|" between them.
std::string Slots(const TItem& item) {
    std::string text;
    for (std::size_t i = 0; i < item.size(); ++i) {
        text += (i == 0 ? "" : "|") + Cp1251ToUtf8(item[i]);
    }
    return text;
}

TFormsResult Forms(const char* text, const TFormsOptions& options = {}) {
    return FormsFromNominative(Cp1251(text), options);
}

TFormsCandidate First(const char* text, const TFormsOptions& options = {}) {
    const TFormsResult result = Forms(text, options);
    EXPECT_FALSE(result.Refusal) << text;
    EXPECT_FALSE(result.Candidates.empty()) << text;
    return result.Candidates.empty() ? TFormsCandidate{} : result.Candidates[0];
}

TFormsOptions Given(std::optional<TGender> gender, std::optional<bool> animate) {
    TFormsOptions options;
    options.Gender = gender;
    options.Animate = animate;
    return options;
}

struct TSlotsCase {
    const char* Text;
    const char* Slots;
};

// The stems are the longest beginning that all six forms share; the prefix agrees with the noun.
TEST(CaseForms, FillsTheFourteenSlots) {
    const std::vector<TSlotsCase> cases = {
        {"старый сундук", "стар|ый|ого|ому|ый|ым|ом|сундук||а|у||ом|е"},
        {"старый кот", "стар|ый|ого|ому|ого|ым|ом|кот||а|у|а|ом|е"}, // the accusative follows animacy
        {"замок", "|||||||зам|ок|ка|ку|ок|ком|ке"},                  // the fleeting vowel
        {"красная лампа", "красн|ая|ой|ой|ую|ой|ой|ламп|а|ы|е|у|ой|е"},
        {"синее окно", "син|ее|его|ему|ее|им|ем|окн|о|а|у|о|ом|е"},
        {"большие часы", "больши|е|х|м|е|ми|х|час|ы|ов|ам|ы|ами|ах"}, // plural only
        {"старые дети", "стары|е|х|м|х|ми|х|дет|и|ей|ям|ей|ьми|ях"},
        {"пальто", "|||||||пальто||||||"}, // indeclinable: six equal forms
        {"время", "|||||||врем|я|ени|ени|я|енем|ени"},
        {"запертая дверь", "заперт|ая|ой|ой|ую|ой|ой|двер|ь|и|и|ь|ью|и"}, // a participle
        {"гостиная", "|||||||гостин|ая|ой|ой|ую|ой|ой"},
        {"Старый   СУНДУК ", "стар|ый|ого|ому|ый|ым|ом|сундук||а|у||ом|е"}, // lower-cased, spaces dropped
        {"белая лошадь", "бел|ая|ой|ой|ую|ой|ой|лошад|ь|и|и|ь|ью|и"},
    };
    for (const auto& c : cases) {
        const TFormsCandidate candidate = First(c.Text);
        EXPECT_EQ(Slots(candidate.Item), c.Slots) << c.Text;
        EXPECT_FALSE(candidate.Guessed) << c.Text;
    }
}

TEST(CaseForms, ReportsGenderAndAnimacyFound) {
    struct TCase {
        const char* Text;
        TGender Gender;
        bool Animate;
    };
    const std::vector<TCase> cases = {
        {"сундук", TGender::Masculine, false}, {"кошка", TGender::Feminine, true}, {"окно", TGender::Neuter, false},
        {"ножницы", TGender::Plural, false},   {"дети", TGender::Plural, true},
    };
    for (const auto& c : cases) {
        const TFormsCandidate candidate = First(c.Text);
        EXPECT_EQ(candidate.Gender, c.Gender) << c.Text;
        EXPECT_EQ(candidate.Animate, c.Animate) << c.Text;
    }
}

TEST(CaseForms, OffersTheLocativeAsAnAlternativeOnly) {
    const TFormsCandidate shelf = First("старый шкаф");
    EXPECT_EQ(shelf.Item[13], Cp1251("е")); // о шкафе
    ASSERT_TRUE(shelf.Locative);
    EXPECT_EQ(Slots(*shelf.Locative), "стар|ый|ого|ому|ый|ым|ом|шкаф||а|у||ом|у"); // в шкафу
    EXPECT_FALSE(First("сундук").Locative);
}

TEST(CaseForms, WritesYoWhereTheDictionaryHasItUnlessAskedNotTo) {
    EXPECT_EQ(Slots(First("пёс").Item), "|||||||п|ёс|са|су|са|сом|се");
    EXPECT_EQ(Slots(First("пес").Item), "|||||||п|ёс|са|су|са|сом|се"); // the dictionary's spelling
    EXPECT_EQ(Slots(First("тяжелый ковер").Item), "тяжёл|ый|ого|ому|ый|ым|ом|ков|ёр|ра|ру|ёр|ром|ре");
    TFormsOptions noYo;
    noYo.KeepYo = false;
    EXPECT_EQ(Slots(First("пёс", noYo).Item), "|||||||п|ес|са|су|са|сом|се");
    EXPECT_EQ(Slots(First("тяжёлый ковёр", noYo).Item), "тяжел|ый|ого|ому|ый|ым|ом|ков|ер|ра|ру|ер|ром|ре");
}

TEST(CaseForms, SeveralEntriesAllComeAndTheGivenAnimacyChooses) {
    const TFormsResult lion = Forms("лев");
    ASSERT_EQ(lion.Candidates.size(), 2U);
    EXPECT_NE(lion.Candidates[0].Animate, lion.Candidates[1].Animate);
    const TFormsCandidate animal = First("лев", Given(std::nullopt, true));
    EXPECT_EQ(Slots(animal.Item), "|||||||л|ев|ьва|ьву|ьва|ьвом|ьве");
    EXPECT_TRUE(animal.Animate);
    const TFormsCandidate currency = First("лев", Given(std::nullopt, false));
    EXPECT_EQ(Slots(currency.Item), "|||||||лев||а|у||ом|е");
    EXPECT_EQ(Forms("лев", Given(std::nullopt, true)).Candidates.size(), 1U);
}

TEST(CaseForms, CommonGenderNounsAgreeWithTheGenderGiven) {
    EXPECT_EQ(First("круглая сирота").Item[4], Cp1251("ую"));
    const TFormsCandidate male = First("круглый сирота", Given(TGender::Masculine, std::nullopt));
    EXPECT_EQ(male.Gender, TGender::Masculine);
    EXPECT_EQ(Slots(male.Item), "кругл|ый|ого|ому|ого|ым|ом|сирот|а|ы|е|у|ой|е");
}

TEST(CaseForms, UnknownWordsAreGuessedByAnalogyAndMarked) {
    const TFormsCandidate noun = First("шмоталка");
    EXPECT_TRUE(noun.Guessed);
    EXPECT_EQ(noun.Gender, TGender::Feminine);
    EXPECT_EQ(Slots(noun.Item), "|||||||шмоталк|а|и|е|у|ой|е");

    const TFormsCandidate adjective = First("бурдастый сундук");
    EXPECT_TRUE(adjective.Guessed);
    EXPECT_EQ(Slots(adjective.Item), "бурдаст|ый|ого|ому|ый|ым|ом|сундук||а|у||ом|е");
    // However long the word, the guess looks only as far back as the table's words reach.
    std::string longWord;
    for (int i = 0; i < 20000; ++i) {
        longWord += Cp1251("ш");
    }
    const TFormsResult longResult = FormsFromNominative(longWord + Cp1251("ка"));
    ASSERT_FALSE(longResult.Candidates.empty());
    EXPECT_TRUE(longResult.Candidates[0].Guessed);
    EXPECT_EQ(longResult.Candidates[0].Item[9], Cp1251("и"));
    // A feminine form typed, agreeing with a masculine noun all the same.
    EXPECT_EQ(Slots(First("бурдастая сундук").Item), "бурдаст|ый|ого|ому|ый|ым|ом|сундук||а|у||ом|е");
}

TEST(CaseForms, GuessesKeepToTheGenderAndAnimacyGiven) {
    const TFormsCandidate animate = First("шмотан", Given(TGender::Masculine, true));
    EXPECT_TRUE(animate.Guessed);
    EXPECT_TRUE(animate.Animate);
    EXPECT_EQ(Slots(animate.Item), "|||||||шмотан||а|у|а|ом|е");
    const TFormsCandidate inanimate = First("шмотан", Given(TGender::Masculine, false));
    EXPECT_EQ(Slots(inanimate.Item), "|||||||шмотан||а|у||ом|е");
    // A known word with a gender it does not have: the forms of the gender given, guessed.
    const TFormsCandidate feminine = First("стол", Given(TGender::Feminine, std::nullopt));
    EXPECT_TRUE(feminine.Guessed);
    EXPECT_EQ(feminine.Gender, TGender::Feminine);
}

TEST(CaseForms, RefusesWhatIsNotOneObject) {
    struct TCase {
        const char* Text;
        TFormsRefusal Refusal;
    };
    const std::vector<TCase> cases = {
        {"", TFormsRefusal::Empty},
        {"   ", TFormsRefusal::Empty},
        {"стол2", TFormsRefusal::NotAWord},
        {"table", TFormsRefusal::NotAWord},
        {"стол!", TFormsRefusal::NotAWord},
        {"-стол", TFormsRefusal::NotAWord},
        {"старый синий стол", TFormsRefusal::TooManyWords},
        {"ключ дверь", TFormsRefusal::SeveralNouns},
        {"синий", TFormsRefusal::NoNoun},
        {"стол синий", TFormsRefusal::NoNoun},
    };
    for (const auto& c : cases) {
        const TFormsResult result = Forms(c.Text);
        EXPECT_EQ(result.Refusal, c.Refusal) << c.Text;
        EXPECT_TRUE(result.Candidates.empty()) << c.Text;
    }
    EXPECT_EQ(Forms("синий 7").RefusedWord, 1U);
    // Bytes of the code page that are no letters, and a hyphen inside a word, which is one.
    EXPECT_EQ(FormsFromNominative(std::string("\x96\x01", 2)).Refusal, TFormsRefusal::NotAWord);
    EXPECT_FALSE(Forms("диван-кровать").Refusal);
}

} // namespace
} // namespace veltron::morphology
