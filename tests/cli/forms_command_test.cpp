#include "storage/dictionary_file.h"
#include "tests/cli/cli_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veltron::cli::test {
namespace {

TEST(FormsCommand, PrintsOneJsonLinePerText) {
    const TRun run = RunArgs({"forms", "--json", "старый сундук", "шкаф"});
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Lines(run.Out),
              (std::vector<std::string>{
                  R"({"text":"старый сундук","object":{"prefix":["стар","ый","ого","ому","ый","ым","ом"],)"
                  R"("main":["сундук","","а","у","","ом","е"]},"gender":"m","number":"singular","animate":false,)"
                  R"("locative":false,"guessed":false,"alternatives":[]})",
                  R"({"text":"шкаф","object":{"prefix":["","","","","","",""],"main":["шкаф","","а","у","","ом","е"]},)"
                  R"("gender":"m","number":"singular","animate":false,"locative":false,"guessed":false,)"
                  R"("alternatives":[{"prefix":["","","","","","",""],"main":["шкаф","","а","у","","ом","у"],)"
                  R"("gender":"m","number":"singular","animate":false,"locative":true,"guessed":false}]})",
              }));
}

TEST(FormsCommand, PrintsAReadableLineWithTheAlternatives) {
    const TRun run = RunArgs({"forms", "лев", "ножницы"});
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{
                                  "лев: лев, льва, льву, льва, львом, льве (m, animate); "
                                  "or: лев, лева, леву, лев, левом, леве (m, inanimate)",
                                  "ножницы: ножницы, ножниц, ножницам, ножницы, ножницами, ножницах (pl, inanimate)",
                              }));
}

TEST(FormsCommand, OptionsChooseTheEntryAndKeepYo) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Main; // the JSON of the object's main word
    };
    const std::vector<TCase> cases = {
        {{"--inanimate", "лев"}, R"(["лев","","а","у","","ом","е"])"},
        {{"--animate", "лев"}, R"(["л","ев","ьва","ьву","ьва","ьвом","ьве"])"},
        {{"--gender", "m", "--animate", "лев"}, R"(["л","ев","ьва","ьву","ьва","ьвом","ьве"])"},
        {{"пес"}, R"(["п","ёс","са","су","са","сом","се"])"},
        {{"--keep-yo", "пёс"}, R"(["п","ёс","са","су","са","сом","се"])"},
        {{"--no-yo", "пёс"}, R"(["п","ес","са","су","са","сом","се"])"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"forms", "--json"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TRun run = RunArgs(args);
        EXPECT_EQ(run.Status, kExitOk) << run.Err;
        EXPECT_NE(run.Out.find(R"("main":)" + c.Main), std::string::npos) << run.Out;
    }
    const TRun plural = RunArgs({"forms", "--json", "--gender", "pl", "--animate", "шмотаны"});
    EXPECT_NE(plural.Out.find(R"("gender":"pl","number":"plural","animate":true,"locative":false,"guessed":true)"),
              std::string::npos)
        << plural.Out;
}

TEST(FormsCommand, ExitStatusTellsFoundGuessedAndRefused) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
    };
    const std::vector<TCase> cases = {
        {{"forms", "сундук", "синяя дверь"}, kExitOk},
        {{"forms", "сундук", "шмоталка"}, 1},
        {{"forms", "шмоталка", "книгу"}, kExitFailure},
        {{"forms", ""}, kExitFailure},
        {{"forms", "стол2"}, kExitFailure},
        {{"forms", "中"}, kExitFailure},
        {{"forms", "--gender", "x", "стол"}, kExitFailure},
        {{"forms", "--animate", "--inanimate", "стол"}, kExitFailure},
        {{"forms", "--keep-yo", "--no-yo", "стол"}, kExitFailure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunArgs(c.Args).Status, c.Status) << c.Args.back();
    }
}

TEST(FormsCommand, NamesARefusedTextAndMakesTheOthers) {
    const TRun run = RunArgs({"forms"}, "\xEF\xBB\xBFключ\n\n  \nдверь\r\r\nкнигу\nстарый синий стол\n中\n");
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{
                                  "ключ: ключ, ключа, ключу, ключ, ключом, ключе (m, inanimate)",
                                  "дверь: дверь, двери, двери, дверь, дверью, двери (f, inanimate)",
                              }));
    EXPECT_EQ(Lines(run.Err),
              (std::vector<std::string>{
                  "veltron-cli: line 5 (\"книгу\"): not a nominative; the nominative is \"книга\"; refused",
                  "veltron-cli: line 6 (\"старый синий стол\"): three words or more: an object is named by one word "
                  "or two; refused",
                  "veltron-cli: line 7 (\"中\"): the character U+4E2D \"中\" is outside the Windows-1251 code page; "
                  "refused",
              }));
}

class FormsOutput : public TScratchTest {};

TEST_F(FormsOutput, WritesTheObjectsAsADictionaryFile) {
    const TRun run = RunArgs({"forms", "-o", PathOf("words.txt"), "старый сундук", "шмоталка", "книгу"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_FALSE(std::filesystem::exists(PathOf("words.txt")));
    const TItemList items = ParseDictionaryFile(ReadBytes(PathOf("words.dic")), "words.dic");
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0],
              (TItem{Cp1251("стар"), Cp1251("ый"), Cp1251("ого"), Cp1251("ому"), Cp1251("ый"), Cp1251("ым"),
                     Cp1251("ом"), Cp1251("сундук"), "", Cp1251("а"), Cp1251("у"), "", Cp1251("ом"), Cp1251("е")}));
    EXPECT_EQ(items[1][7], Cp1251("шмоталк"));
}

TEST(FormsCommand, ARefusedTextIsCutInItsMessage) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "ж7";
    }
    const TRun run = RunArgs({"forms", text});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_LT(run.Err.size(), 300U) << run.Err;
}

// A hyphenated word of ten thousand parts, past the longest text that is declined.
TEST(FormsCommand, ATextOverTheLimitIsRefused) {
    std::string text = "стол";
    for (int i = 1; i < 10'000; ++i) {
        text += "-стол";
    }
    const TRun run = RunArgs({"forms", text, "сундук"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_NE(run.Err.find("text 1"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("longer than 4096 characters"), std::string::npos) << run.Err;
    EXPECT_EQ(Lines(run.Out).size(), 1U); // the other text is still made
}

TEST_F(FormsOutput, WritesNothingWhenNoObjectWasMade) {
    WriteBytes(PathOf("keep.dic"), "old");
    const TRun run = RunArgs({"forms", "-o", PathOf("keep.dic"), "книгу"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(ReadBytes(PathOf("keep.dic")), "old");
    EXPECT_NE(run.Err.find("was not written"), std::string::npos);
}

TEST_F(FormsOutput, AFileThatCannotBeWrittenIsAFailure) {
    const TRun run = RunArgs({"forms", "-o", PathOf("missing/words.dic"), "сундук"});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_NE(run.Err, "");
}

} // namespace
} // namespace veltron::cli::test
