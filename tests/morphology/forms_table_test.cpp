#include "core/codepage.h"
#include "morphology/case_forms.h"
#include "morphology/forms_table.h"

#include <array>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace veltron::morphology {
namespace {

std::vector<unsigned char> Gzip(const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32);
    std::string input = text;
    stream.next_in = reinterpret_cast<unsigned char*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

const std::string kAdjectivePattern = "ый\tого\tому\tый\tым\tом\tого\tая\tой\tой\tую\tой\tой\tое\tого\tому\tое\tым\tом"
                                      "\tые\tых\tым\tые\tыми\tых\tых";

// A table of a few words, sorted as the converter sorts: by the reversed spelling (ё as е), the
// more frequent of one spelling first.
std::string SmallTable() {
    return Cp1251("veltron-morphology 2\n"
                  "source test\n"
                  "N 3\n"
                  "\tа\tу\t\tом\tе\tу\n"          // 0: шкаф, with the second locative
                  "ок\tка\tку\tок\tком\tке\tке\n" // 1: замок
                  "\tа\tу\tа\tом\tе\tе\n"         // 2: кот, animate
                  "A 1\n" +
                  kAdjectivePattern +
                  "\n"
                  "P 2\n"
                  "0\tы\tов\tам\tы\tами\tах\n"        // 0: шкафы
                  "2\tсы\tсов\tсам\tсов\tсами\tсах\n" // 1: псы, two letters of пёс dropped
                  "V 1\n"
                  "зять\tозьми\tозьмите\tозьму\tозьмём\n"
                  "E 7\n"
                  "стар\tA\t0\t7\n" // йыратс
                  "зам\tmi\t1\t5\n" // комаз
                  "дом\tmi\t0\t6\n" // мод
                  "дом\tma\t2\t0\n"
                  "пёс\tma\t2\t1\t1\n"  // сеп
                  "шкаф\tmi\t0\t3\t0\n" // факш
                  "в\tVp\t0\t2\n");     // ьтязв
}

TFormsTable Small() {
    const auto bytes = Gzip(SmallTable());
    return TFormsTable::FromCompressed(bytes);
}

TEST(FormsTable, FindsEveryEntryOfASpellingInTableOrder) {
    const TFormsTable table = Small();
    EXPECT_EQ(table.EntryCount(), 7U);
    const auto houses = table.Find(Cp1251("дом"));
    ASSERT_EQ(houses.size(), 2U);
    EXPECT_FALSE(houses[0].Animate);
    EXPECT_EQ(houses[0].Frequency, 6);
    EXPECT_TRUE(houses[1].Animate);
    EXPECT_EQ(table.Find(Cp1251("стар")).size(), 0U); // the stem is not the word
    ASSERT_EQ(table.Find(Cp1251("старый")).size(), 1U);
    EXPECT_EQ(table.Find(Cp1251("старый"))[0].Kind, TEntryKind::Adjective);
    // ё and е are one letter to the look-up, both ways.
    EXPECT_EQ(table.Find(Cp1251("пес")).size(), 1U);
    EXPECT_EQ(table.Find(Cp1251("пёс")).size(), 1U);
    EXPECT_EQ(table.Find(Cp1251("замо")).size(), 0U);
    const auto take = table.Find(Cp1251("взять"));
    ASSERT_EQ(take.size(), 1U);
    EXPECT_EQ(take[0].Kind, TEntryKind::Verb);
    EXPECT_TRUE(take[0].Perfective);
    EXPECT_EQ(table.PatternOf(take[0])[4], Cp1251("озьмём"));
}

TEST(FormsTable, LeadsAFormBackToItsNoun) {
    const TFormsTable table = Small();
    struct TCase {
        const char* Form;
        const char* Stem; // of the noun found
        std::size_t Case;
        bool Plural;
    };
    const std::vector<TCase> cases = {
        {"шкафа", "шкаф", 1, false}, {"шкафу", "шкаф", 2, false}, // the dative, and the second locative below
        {"замка", "зам", 1, false},  {"шкафами", "шкаф", 4, true},
        {"шкафы", "шкаф", 0, true},  {"дома", "дом", 1, false},
    };
    for (const auto& c : cases) {
        const auto found = table.FindNounForm(Cp1251(c.Form));
        ASSERT_FALSE(found.empty()) << c.Form;
        EXPECT_EQ(found[0].Entry.Stem, Cp1251(c.Stem)) << c.Form;
        EXPECT_EQ(found[0].Case, c.Case) << c.Form;
        EXPECT_EQ(found[0].Plural, c.Plural) << c.Form;
    }
    EXPECT_EQ(table.FindNounForm(Cp1251("шкафу")).size(), 2U);
    EXPECT_TRUE(table.FindNounForm(Cp1251("замки")).empty()); // замок has no plural here
    EXPECT_TRUE(table.FindNounForm(Cp1251("шкафо")).empty());
    std::array<std::string, kPluralPatternSize> plural;
    ASSERT_TRUE(table.PluralForms(table.Find(Cp1251("пёс"))[0], plural));
    EXPECT_EQ(plural[4], Cp1251("псами"));
    EXPECT_FALSE(table.PluralForms(table.Find(Cp1251("замок"))[0], plural));
}

TEST(FormsTable, GuessesFromTheLongestSharedEnding) {
    const TFormsTable table = Small();
    const TEntryFilter nouns;
    // "амок" is shared with замок only: its fleeting vowel is followed.
    const auto lock = table.Guess(Cp1251("самок"), nouns);
    ASSERT_FALSE(lock.empty());
    EXPECT_EQ(lock[0].Entry.Pattern, 1);
    EXPECT_EQ(lock[0].StemSize, Cp1251("сам").size());
    EXPECT_EQ(lock[0].SharedEnding, 4U);
    // "ом" is shared with the two entries of дом; the inanimate one is the more frequent.
    const auto gnome = table.Guess(Cp1251("гном"), nouns);
    ASSERT_EQ(gnome.size(), 2U);
    EXPECT_FALSE(gnome[0].Entry.Animate);
    const bool animate = true;
    const auto animateGnome = table.Guess(Cp1251("гном"), TEntryFilter{TEntryKind::Noun, nullptr, &animate});
    ASSERT_EQ(animateGnome.size(), 1U);
    EXPECT_EQ(animateGnome[0].Entry.Pattern, 2);
    // The word's own entries are passed over, and no other ends in м.
    EXPECT_TRUE(table.Guess(Cp1251("дом"), nouns).empty());
    EXPECT_TRUE(table.Guess(Cp1251("щ"), nouns).empty());
}

TEST(FormsTable, GivesTheFormsFromAFixtureTable) {
    const TFormsTable table = Small();
    const TFormsResult result = FormsFromNominative(table, Cp1251("старый шкаф"));
    ASSERT_EQ(result.Candidates.size(), 1U);
    EXPECT_EQ(result.Candidates[0].Item[13], Cp1251("е"));
    ASSERT_TRUE(result.Candidates[0].Locative);
    EXPECT_EQ((*result.Candidates[0].Locative)[13], Cp1251("у"));
    // Nothing in the table ends like "щ": the word is taken as indeclinable, and marked.
    const TFormsResult unknown = FormsFromNominative(table, Cp1251("борщ"));
    ASSERT_EQ(unknown.Candidates.size(), 1U);
    EXPECT_TRUE(unknown.Candidates[0].Guessed);
    EXPECT_EQ(unknown.Candidates[0].Item[7], Cp1251("борщ"));
    EXPECT_EQ(unknown.Candidates[0].Item[9], "");
}

TEST(FormsTable, RefusesADamagedTable) {
    const std::string good = SmallTable();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::vector<std::string> damaged = {
        replaced("veltron-morphology 2", "veltron-morphology 1"),
        replaced("P 2", "P 3"),
        replaced(Cp1251("шкаф\tmi\t0\t3\t0"), Cp1251("шкаф\tmi\t0\t3\t2")),    // no plural pattern 2
        replaced(Cp1251("шкаф\tmi\t0\t3\t0"), Cp1251("шкаф\tmi\t0\t3\t0\t0")), // a field too many
        replaced(Cp1251("в\tVp\t0\t2"), Cp1251("в\tVp\t1\t2")),                // no verb pattern 1
        replaced(Cp1251("в\tVp\t0\t2"), Cp1251("в\tVx\t0\t2")),
        replaced("N 3", "N 4"),
        replaced(Cp1251("шкаф\tmi\t0\t3"), Cp1251("шкаф\tmi\t9\t3")), // no pattern 9
        replaced(Cp1251("шкаф\tmi\t0\t3"), Cp1251("шкаф\txi\t0\t3")), // no gender x
        replaced(Cp1251("шкаф\tmi\t0\t3"), Cp1251("шкаф\tmi\t0\t8")), // frequency beyond 7
        replaced(Cp1251("шкаф\tmi\t0\t3\t0"), Cp1251("шкаф\tmi\t0")), // a field missing
        replaced("E 7", "E 8"),
        good + "extra\n",
        good.substr(0, good.size() - 1),
    };
    for (const auto& text : damaged) {
        const auto bytes = Gzip(text);
        EXPECT_THROW((void)TFormsTable::FromCompressed(bytes), std::runtime_error) << Cp1251ToUtf8(text);
    }
    const std::vector<unsigned char> notGzip(100, 'x');
    EXPECT_THROW((void)TFormsTable::FromCompressed(notGzip), std::runtime_error);
    auto truncated = Gzip(good);
    truncated.erase(truncated.begin() + static_cast<std::ptrdiff_t>(truncated.size() / 2), truncated.end() - 8);
    EXPECT_THROW((void)TFormsTable::FromCompressed(truncated), std::runtime_error);
}

TEST(FormsTable, BuiltInTableIsReadOnceAndHoldsTheDictionary) {
    const TFormsTable& table = TFormsTable::BuiltIn();
    EXPECT_EQ(&table, &TFormsTable::BuiltIn());
    EXPECT_GT(table.EntryCount(), 100000U);
    EXPECT_LT(table.MemoryBytes(), std::size_t{15} << 20);
}

} // namespace
} // namespace veltron::morphology
