/*
 * Checks how the name of an object, typed in the nominative, is declined into an item: a stem and
 * six case endings for a prefix word, then the same for the main word. UTF-8 text is turned into
 * code page 1251, given to FormsFromNominative, and the answer is turned back for comparison.
 * Forms hands over the whole result, refusal included, while First expects success and takes the
 * leading candidate, so the order of candidates matters to the tests that use it. Slots shows
 * where a word is cut into stem and endings, and Words shows the full forms joined again. No test
 * here passes a table, so the expected forms rest on the dictionary the library uses by itself.
 */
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
        // The bar is written for an empty slot too, so positions can be read off: seven bars
        // before "зам" mean that slots 0 to 6, the prefix word's, are empty, and "сундук||а" has
        // an empty nominative ending.
        text += (i == 0 ? "" : "|") + Cp1251ToUtf8(item[i]);
    }
    return text;
}

// Returns a refusal as it is, without failing the test. Checks of refusals and of the number of
// candidates therefore go through here, not through First.
TFormsResult Forms(const char* text, const TFormsOptions& options = {}) {
    return FormsFromNominative(Cp1251(text), options);
}

// The failures are EXPECT, because ASSERT returns without a value and cannot stand in a function
// that returns one. The typed text is added to the message, as the loops below call this for many
// words.
TFormsCandidate First(const char* text, const TFormsOptions& options = {}) {
    const TFormsResult result = Forms(text, options);
    EXPECT_FALSE(result.Refusal) << text;
    EXPECT_FALSE(result.Candidates.empty()) << text;
    // An empty candidate lets the caller go on to its own comparisons when nothing was found,
    // where reading element 0 of an empty vector would be undefined.
    return result.Candidates.empty() ? TFormsCandidate{} : result.Candidates[0];
}

// std::nullopt leaves a hint ungiven, which is not the same as false: Animate set to false asks
// for an inanimate reading. KeepYo stays at its default.
TFormsOptions Given(std::optional<TGender> gender, std::optional<bool> animate) {
    TFormsOptions options;
    options.Gender = gender;
    options.Animate = animate;
    return options;
}

// Slots holds the fourteen joined slots in the first test, but one full form, the instrumental, in
// the test of patronymics.
struct TSlotsCase {
    const char* Text;
    const char* Slots;
};

// The stems are the longest beginning that all six forms share; the prefix agrees with the noun.
TEST(CaseForms, FillsTheFourteenSlots) {
    // The endings stand in the order nominative, genitive, dative, accusative, instrumental,
    // prepositional. замок and замка share only "зам", so the к moves into the endings: "ок",
    // "ка". In the same way большие, больших and большим share "больши", which leaves "е", "х",
    // "м". A lone word, even one shaped as an adjective like гостиная, fills the main slots and
    // leaves the prefix empty.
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
        // Right forms alone would not prove that the word was found, since a guess by analogy can
        // give the same ones.
        EXPECT_FALSE(candidate.Guessed) << c.Text;
    }
}

// No hint is given, so both answers come from the word itself. Plural is a gender of its own for
// ножницы and дети, and animacy is still told apart within it.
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
    // Slot 13 is the last ending of the main word: its stem is in slot 7 and the six endings
    // follow in 8 to 13.
    EXPECT_EQ(shelf.Item[13], Cp1251("е")); // о шкафе
    ASSERT_TRUE(shelf.Locative);
    // The alternative is a complete item, not just an ending. It differs from the main one in slot
    // 13 alone, with "у" in place of "е".
    EXPECT_EQ(Slots(*shelf.Locative), "стар|ый|ого|ому|ый|ым|ом|шкаф||а|у||ом|у"); // в шкафу
    EXPECT_FALSE(First("сундук").Locative);
}

TEST(CaseForms, WritesYoWhereTheDictionaryHasItUnlessAskedNotTo) {
    EXPECT_EQ(Slots(First("пёс").Item), "|||||||п|ёс|са|су|са|сом|се");
    EXPECT_EQ(Slots(First("пес").Item), "|||||||п|ёс|са|су|са|сом|се"); // the dictionary's spelling
    // Typed with е in both words, yet ё comes back in the adjective's stem and in the noun's
    // endings. The noun loses it again where the vowel drops out: ковёр, but ковра.
    EXPECT_EQ(Slots(First("тяжелый ковер").Item), "тяжёл|ый|ого|ому|ый|ым|ом|ков|ёр|ра|ру|ёр|ром|ре");
    TFormsOptions noYo;
    // With KeepYo off, ё is replaced even where it was typed, in stems (тяжел) as well as in
    // endings (ес, ер).
    noYo.KeepYo = false;
    EXPECT_EQ(Slots(First("пёс", noYo).Item), "|||||||п|ес|са|су|са|сом|се");
    EXPECT_EQ(Slots(First("тяжёлый ковёр", noYo).Item), "тяжел|ый|ого|ому|ый|ым|ом|ков|ер|ра|ру|ер|ром|ре");
}

TEST(CaseForms, SeveralEntriesAllComeAndTheGivenAnimacyChooses) {
    const TFormsResult lion = Forms("лев");
    ASSERT_EQ(lion.Candidates.size(), 2U);
    // Which of the two comes first is left open. The test asks only that they differ in animacy,
    // so that the hint below has something to choose by.
    EXPECT_NE(lion.Candidates[0].Animate, lion.Candidates[1].Animate);
    const TFormsCandidate animal = First("лев", Given(std::nullopt, true));
    // The two entries differ in more than the accusative: the animal loses its vowel (лев, льва),
    // which cuts the stem to "л", while the currency keeps the whole word as its stem.
    EXPECT_EQ(Slots(animal.Item), "|||||||л|ев|ьва|ьву|ьва|ьвом|ьве");
    EXPECT_TRUE(animal.Animate);
    const TFormsCandidate currency = First("лев", Given(std::nullopt, false));
    EXPECT_EQ(Slots(currency.Item), "|||||||лев||а|у||ом|е");
    // The hint removes the reading that does not fit; it does not merely move the other one to the
    // front.
    EXPECT_EQ(Forms("лев", Given(std::nullopt, true)).Candidates.size(), 1U);
}

TEST(CaseForms, CommonGenderNounsAgreeWithTheGenderGiven) {
    // Slot 4 is the accusative ending of the prefix word. No gender is given here, and "ую" shows
    // that the adjective was declined as a feminine.
    EXPECT_EQ(First("круглая сирота").Item[4], Cp1251("ую"));
    const TFormsCandidate male = First("круглый сирота", Given(TGender::Masculine, std::nullopt));
    EXPECT_EQ(male.Gender, TGender::Masculine);
    // Only the adjective turns masculine, with the animate accusative "ого". The noun keeps its
    // own endings, "у" in the accusative, whatever the gender.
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
    const std::string longWord(kLongestFormsText - 2, Cp1251("ш").front());
    // The code page has one byte for a letter, so the two letters added here bring the word to
    // exactly kLongestFormsText, the longest that is still taken.
    const TFormsResult longResult = FormsFromNominative(longWord + Cp1251("ка"));
    ASSERT_FALSE(longResult.Candidates.empty());
    EXPECT_TRUE(longResult.Candidates[0].Guessed);
    // Slot 9 is the genitive ending of the main word, the same "и" that шмоталка gets above.
    EXPECT_EQ(longResult.Candidates[0].Item[9], Cp1251("и"));
    // A feminine form typed is never made masculine to agree.
    EXPECT_EQ(Forms("бурдастая сундук").Refusal, TFormsRefusal::GenderMismatch);
}

TEST(CaseForms, GuessesKeepToTheGenderAndAnimacyGiven) {
    // The word is the same in both halves of the test, so the hint alone decides slot 11, the
    // accusative: "а" like the genitive when animate, empty like the nominative when not.
    const TFormsCandidate animate = First("шмотан", Given(TGender::Masculine, true));
    EXPECT_TRUE(animate.Guessed);
    EXPECT_TRUE(animate.Animate);
    EXPECT_EQ(Slots(animate.Item), "|||||||шмотан||а|у|а|ом|е");
    const TFormsCandidate inanimate = First("шмотан", Given(TGender::Masculine, false));
    EXPECT_EQ(Slots(inanimate.Item), "|||||||шмотан||а|у||ом|е");
    // A known word with a gender it does not have keeps its own forms: only the gender changes.
    const TFormsCandidate feminine = First("стол", Given(TGender::Feminine, std::nullopt));
    // A gender that does not fit must not send a known word to the guess, which could bring in the
    // endings of some feminine noun.
    EXPECT_FALSE(feminine.Guessed);
    EXPECT_EQ(feminine.Gender, TGender::Feminine);
    EXPECT_EQ(Slots(feminine.Item), "|||||||стол||а|у||ом|е");
}

TEST(CaseForms, RefusesWhatIsNotOneObject) {
    struct TCase {
        const char* Text;
        TFormsRefusal Refusal;
    };
    // A phrase can be good Russian and still be refused: "старый синий стол" has three words, and
    // an item has slots for two. "бурдак шмотан" has the right number, but neither word can be
    // tied to the other.
    const std::vector<TCase> cases = {
        {"", TFormsRefusal::Empty},
        {"   ", TFormsRefusal::Empty},
        {"стол2", TFormsRefusal::NotAWord},
        {"table", TFormsRefusal::NotAWord},
        {"стол!", TFormsRefusal::NotAWord},
        {"-стол", TFormsRefusal::NotAWord},
        {"старый синий стол", TFormsRefusal::TooManyWords},
        {"бурдак шмотан", TFormsRefusal::SeveralNouns},
        {"синий", TFormsRefusal::NoNoun}, // an adjective that is no noun
        {"синий старый", TFormsRefusal::NoNoun},
        {"старое дверь", TFormsRefusal::GenderMismatch},
        {"кощей бессмертная", TFormsRefusal::GenderMismatch},
        {"книгу", TFormsRefusal::NotNominative},
    };
    for (const auto& c : cases) {
        const TFormsResult result = Forms(c.Text);
        EXPECT_EQ(result.Refusal, c.Refusal) << c.Text;
        // A refusal comes with no candidates at all, so a caller cannot pick up half a result by
        // mistake.
        EXPECT_TRUE(result.Candidates.empty()) << c.Text;
    }
    // The index of the refused word counts from 0: "синий" is 0 and "7" is 1.
    EXPECT_EQ(Forms("синий 7").RefusedWord, 1U);
    // Bytes of the code page that are no letters, and a hyphen inside a word, which is one.
    EXPECT_EQ(FormsFromNominative(std::string("\x96\x01", 2)).Refusal, TFormsRefusal::NotAWord);
    EXPECT_FALSE(Forms("диван-кровать").Refusal);
}

// The six forms of the main word, or of the prefix word, separated by spaces.
std::string Words(const TItem& item, std::size_t stemSlot) {
    std::string forms;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        // The endings follow their stem directly in case order, so case k is at stemSlot + 1 + k.
        // With the main stem in slot 7, the genitive (k = 1) is read from slot 9.
        forms += (k == 0 ? "" : " ") + Cp1251ToUtf8(item[stemSlot] + item[stemSlot + 1 + k]);
    }
    return forms;
}

// Gender and Animate belong to the object as a whole: "связка ключей" is feminine and inanimate
// because of связка.
struct TObjectCase {
    const char* Text;
    const char* Prefix; // "" when the object has no prefix word
    const char* Main;
    TGender Gender;
    bool Animate;
};

// The same options go to every case of the list, so cases that need different hints take separate
// calls.
void ExpectObjects(const std::vector<TObjectCase>& cases, const TFormsOptions& options = {}) {
    for (const auto& c : cases) {
        const TFormsCandidate candidate = First(c.Text, options);
        const std::string prefix = Words(candidate.Item, kPrefixStemSlot);
        // Six empty forms joined by separators come out as five spaces. They are turned into "" so
        // that a case without a prefix word can be written plainly.
        EXPECT_EQ(prefix == "     " ? "" : prefix, c.Prefix) << c.Text;
        EXPECT_EQ(Words(candidate.Item, kMainStemSlot), c.Main) << c.Text;
        EXPECT_EQ(candidate.Gender, c.Gender) << c.Text;
        EXPECT_EQ(candidate.Animate, c.Animate) << c.Text;
    }
}

// Short names keep the rows of the tables below readable. P stands for an object declined in the
// plural, such as книги, whatever gender its singular has.
constexpr auto M = TGender::Masculine;
constexpr auto F = TGender::Feminine;
constexpr auto N = TGender::Neuter;
constexpr auto P = TGender::Plural;

TEST(CaseForms, CompoundsDeclineBothHalvesAndKeepAnIndeclinableOne) {
    // A hyphenated word counts as one word, so the whole compound is in the main slots and the
    // prefix stays empty. Where both halves decline, each form joins the same case of both:
    // "дивана" and "кровати". In "жар-птица" the first half is the same in all six, in "шкаф-купе"
    // the second.
    ExpectObjects({
        {"диван-кровать", "",
         "диван-кровать дивана-кровати дивану-кровати диван-кровать диваном-кроватью диване-кровати", M, false},
        {"кресло-качалка", "",
         "кресло-качалка кресла-качалки креслу-качалке кресло-качалку креслом-качалкой кресле-качалке", N, false},
        {"человек-паук", "",
         "человек-паук человека-паука человеку-пауку человека-паука человеком-пауком человеке-пауке", M, true},
        {"баба-яга", "", "баба-яга бабы-яги бабе-яге бабу-ягу бабой-ягой бабе-яге", F, true},
        {"шкаф-купе", "", "шкаф-купе шкафа-купе шкафу-купе шкаф-купе шкафом-купе шкафе-купе", M, false},
        {"меч-кладенец", "", "меч-кладенец меча-кладенца мечу-кладенцу меч-кладенец мечом-кладенцем мече-кладенце", M,
         false}, // the accusative of the head's animacy
        {"интернет-кафе", "", "интернет-кафе интернет-кафе интернет-кафе интернет-кафе интернет-кафе интернет-кафе", N,
         false},
        // The dictionary keeps the first half fixed: declined all the same, the whole's gender kept.
        {"плащ-палатка", "", "плащ-палатка плаща-палатки плащу-палатке плащ-палатку плащом-палаткой плаще-палатке", F,
         false},
        {"член-корреспондент", "",
         "член-корреспондент члена-корреспондента члену-корреспонденту члена-корреспондента "
         "членом-корреспондентом члене-корреспонденте",
         M, true},
        {"жар-птица", "", "жар-птица жар-птицы жар-птице жар-птицу жар-птицей жар-птице", F, true},
    });
}

// Of more parts, each declining part heads the rest, whose accusative follows the head's animacy
// all the way down; a part that never declines stays in the middle too.
TEST(CaseForms, CompoundsOfMorePartsDeclineEveryPart) {
    // In the first compound диван has the accusative "дивана", though alone it would be "диван",
    // because человек at the head is animate. кровать keeps "кровать", since the accusative
    // singular of such feminine nouns does not depend on animacy.
    ExpectObjects({
        {"человек-диван-кровать", "",
         "человек-диван-кровать человека-дивана-кровати человеку-дивану-кровати человека-дивана-кровати "
         "человеком-диваном-кроватью человеке-диване-кровати",
         M, true},
        {"стол-интернет-кафе", "",
         "стол-интернет-кафе стола-интернет-кафе столу-интернет-кафе стол-интернет-кафе столом-интернет-кафе "
         "столе-интернет-кафе",
         M, false},
    });
}

// A hyphenated word is read part after part, so its depth costs no stack: the longest text that
// is declined declines in full, a longer one is refused.
TEST(CaseForms, AWordOfManyPartsDeclinesUpToTheLimitAndIsRefusedBeyond) {
    const auto parts = [](std::size_t count) {
        std::string word = Cp1251("стол");
        for (std::size_t i = 1; i < count; ++i) {
            word += Cp1251("-стол");
        }
        return word;
    };
    // n words take 5n - 1 letters, as the last one has no hyphen, so the largest n that fits is
    // (limit + 1) / 5, rounded down. A limit of 99, for example, would allow 20 words, which are
    // 99 letters.
    const std::size_t longest = (kLongestFormsText + 1) / 5; // "стол" and a hyphen each
    const TFormsResult declined = FormsFromNominative(parts(longest));
    // This has to stop the test: front() in the next line needs at least one candidate.
    ASSERT_FALSE(declined.Refusal);
    const TItem& item = declined.Candidates.front().Item;
    std::string genitive = Cp1251("стола");
    for (std::size_t i = 1; i < longest; ++i) {
        genitive += Cp1251("-стола");
    }
    // The genitive is the second ending, two slots after the stem. Comparing the whole string
    // shows that every part was declined, not only the first or the last.
    EXPECT_EQ(item[kMainStemSlot] + item[kMainStemSlot + 2], genitive);
    // The first count is one word past the limit and checks the border itself; the second is far
    // beyond it.
    for (const std::size_t count : {longest + 1, std::size_t{10'000}}) {
        const TFormsResult refused = FormsFromNominative(parts(count));
        EXPECT_EQ(refused.Refusal, TFormsRefusal::TooLong) << count;
        EXPECT_TRUE(refused.Candidates.empty()) << count;
    }
}

TEST(CaseForms, ACompoundHasNoSecondLocativeOfItsHead) {
    // шкаф alone does offer a second locative, as tested above, so this shows that it is dropped
    // in a compound.
    EXPECT_FALSE(First("шкаф-купе").Locative);
}

TEST(CaseForms, TwoWordNamesPutTheFirstWordInThePrefix) {
    // The order typed decides the slots, not the part of speech: in "кощей бессмертный" the noun
    // is the prefix and the adjective the main word. A second word that is a genitive depending on
    // the first, as in "мешок золота", stays the same in all six cases, and the object takes
    // gender and animacy from the first word.
    ExpectObjects({
        {"кощей бессмертный", "кощей кощея кощею кощея кощеем кощее",
         "бессмертный бессмертного бессмертному бессмертного бессмертным бессмертном", M, true},
        {"мешок золота", "мешок мешка мешку мешок мешком мешке", "золота золота золота золота золота золота", M, false},
        {"бутылка вина", "бутылка бутылки бутылке бутылку бутылкой бутылке", "вина вина вина вина вина вина", F, false},
        {"лист бумаги", "лист листа листу лист листом листе", "бумаги бумаги бумаги бумаги бумаги бумаги", M, false},
        {"связка ключей", "связка связки связке связку связкой связке", "ключей ключей ключей ключей ключей ключей", F,
         false},
        {"баба яга", "баба бабы бабе бабу бабой бабе", "яга яги яге ягу ягой яге", F, true},
    });
    const TFormsCandidate serpent = First("змей горыныч");
    EXPECT_EQ(Words(serpent.Item, kPrefixStemSlot), "змей змея змею змея змеем змее");
    EXPECT_EQ(Words(serpent.Item, kMainStemSlot), "горыныч горыныча горынычу горыныча горынычем горыныче"); // a guess
    // The known word змей settles the animacy, and the guessed one goes along with it: "змея
    // горыныча" in the accusative.
    EXPECT_TRUE(serpent.Animate);
}

// A noun beside the head names the same being: its accusative follows the head's animacy.
TEST(CaseForms, ANounBesideTheHeadTakesItsAnimacy) {
    // мороз is inanimate by itself but gets "мороза" beside дед. The reverse holds for герой,
    // which gets "герой" and not "героя" beside город.
    ExpectObjects({
        {"дед мороз", "дед деда деду деда дедом деде", "мороз мороза морозу мороза морозом морозе", M, true},
        {"город герой", "город города городу город городом городе", "герой героя герою герой героем герое", M, false},
    });
}

// A guess for a word shaped as a patronymic (-ич, -ыч after two syllables or more) has the
// unstressed instrumental, whatever its nearest words have; a shorter one keeps theirs.
TEST(CaseForms, GuessedPatronymicShapesTakeTheUnstressedInstrumental) {
    // The syllables are counted before the ending: горыныч has two there, о and ы, and gets "ем",
    // while шмотыч has only one and gets "ом".
    const std::vector<TSlotsCase> cases = {
        {"горыныч", "горынычем"},
        {"шмотович", "шмотовичем"},
        {"шмотаныч", "шмотанычем"},
        {"шмотыч", "шмотычом"},
    };
    for (const auto& c : cases) {
        const TFormsCandidate candidate = First(c.Text);
        EXPECT_TRUE(candidate.Guessed) << c.Text;
        // The instrumental is the fifth ending, hence the stem slot plus 5.
        EXPECT_EQ(Cp1251ToUtf8(candidate.Item[kMainStemSlot] + candidate.Item[kMainStemSlot + 5]), c.Slots) << c.Text;
    }
}

TEST(CaseForms, TheAdjectiveAsTypedDecidesACommonGender) {
    // No gender is passed in: "старый" or "старая" alone settles it. The forms of судья are the
    // same both times, so only the adjective and the reported gender differ.
    ExpectObjects({
        {"старый судья", "старый старого старому старого старым старом", "судья судьи судье судью судьёй судье", M,
         true},
        {"старая судья", "старая старой старой старую старой старой", "судья судьи судье судью судьёй судье", F, true},
        {"первый стол", "первый первого первому первый первым первом", "стол стола столу стол столом столе", M, false},
    });
}

TEST(CaseForms, ALoneAdjectiveUsedAsANounDeclinesAsOneWord) {
    ExpectObjects({
        {"больной", "", "больной больного больному больного больным больном", M, true},
        {"столовая", "", "столовая столовой столовой столовую столовой столовой", F, false},
        {"мороженое", "", "мороженое мороженого мороженому мороженое мороженым мороженом", N, false},
    });
    // The hint changes the accusative only, from "больного" to "больной".
    ExpectObjects({{"больной", "", "больной больного больному больной больным больном", M, false}},
                  Given(std::nullopt, false));
}

TEST(CaseForms, APluralOfANounDeclinesInThePlural) {
    // "стекла" can be read as the genitive singular of стекло or, with ё, as the nominative
    // plural. The nominative reading wins, so the text is declined and not refused, and the ё is
    // written in.
    ExpectObjects({
        {"пчёлы", "", "пчёлы пчёл пчёлам пчёл пчёлами пчёлах", P, true},
        {"книги", "", "книги книг книгам книги книгами книгах", P, false},
        {"стекла", "", "стёкла стёкол стёклам стёкла стёклами стёклах", P, false},
    });
}

TEST(CaseForms, AFormOtherThanTheNominativeIsAnsweredWithIt) {
    struct TCase {
        const char* Text;
        const char* Nominative;
    };
    // In a phrase each word is led back by itself: "стакан" already is a nominative and stays, and
    // only "водой" becomes "вода". The offered text is a suggestion, not an item; the result is
    // still a refusal.
    const std::vector<TCase> cases = {
        {"книгу", "книга"}, {"старого сундука", "старый сундук"}, {"красной книгой", "красная книга"},
        {"ключом", "ключ"}, {"стакан водой", "стакан вода"},      {"красной книги", "красная книга"},
    };
    for (const auto& c : cases) {
        const TFormsResult result = Forms(c.Text);
        EXPECT_EQ(result.Refusal, TFormsRefusal::NotNominative) << c.Text;
        EXPECT_EQ(Cp1251ToUtf8(result.Nominative), c.Nominative) << c.Text;
    }
}

TEST(CaseForms, AHintThatNoReadingFitsChangesOnlyWhatItNames) {
    // None of these words has an inanimate reading to choose, so the hint is applied to the
    // reading there is. The accusative of кот becomes "кот" and its adjective follows with
    // "старый". дедушка keeps "дедушку", as its accusative does not depend on animacy, and only
    // the reported value changes.
    ExpectObjects(
        {{"пёс", "", "пёс пса псу пёс псом псе", M, false},
         {"кот", "", "кот кота коту кот котом коте", M, false},
         {"старый кот", "старый старого старому старый старым старом", "кот кота коту кот котом коте", M, false},
         {"дедушка", "", "дедушка дедушки дедушке дедушку дедушкой дедушке", M, false},
         {"ножницы", "", "ножницы ножниц ножницам ножницы ножницами ножницах", P, false}},
        Given(std::nullopt, false));
    // The other way round, стол gets "стола" and ножницы gets "ножниц", the genitive in place of
    // the nominative. дверь and окно keep their forms in the singular.
    ExpectObjects({{"стол", "", "стол стола столу стола столом столе", M, true},
                   {"дверь", "", "дверь двери двери дверь дверью двери", F, true},
                   {"ножницы", "", "ножницы ножниц ножницам ножниц ножницами ножницах", P, true},
                   {"окно", "", "окно окна окну окно окном окне", N, true}},
                  Given(std::nullopt, true));
    // A gender that does not fit leaves the forms and the animacy alone: пёс is reported as
    // feminine with "пса" still in the accusative.
    ExpectObjects({{"пёс", "", "пёс пса псу пса псом псе", F, true}}, Given(F, std::nullopt));
    // The adjective is checked against the gender given, not the noun's own, so "старый дверь" is
    // accepted here, while "старое дверь" without a hint is refused above.
    ExpectObjects({{"дверь", "", "дверь двери двери дверь дверью двери", M, false},
                   {"старый дверь", "старый старого старому старый старым старом",
                    "дверь двери двери дверь дверью двери", M, false}},
                  Given(M, std::nullopt));
}

TEST(CaseForms, WordsTheSourceFilesUnderAVariantOrAnAbbreviationAreKnown) {
    // Only the mark is checked for these words, because a guess might happen to give the right
    // forms and hide that the entry is missing.
    for (const char* text :
         {"ведро", "шофёр", "вахтёр", "береста", "месяц", "сборник", "первый ключ", "сотый ключ", "третья дверь"}) {
        EXPECT_FALSE(First(text).Guessed) << text;
    }
    EXPECT_EQ(Words(First("месяц").Item, kMainStemSlot), "месяц месяца месяцу месяц месяцем месяце");
}

} // namespace
} // namespace veltron::morphology
