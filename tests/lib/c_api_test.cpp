// The C interface: the JSON result is the check command's, and every function copes with NULLs,
// bad paths and damaged files without crashing or throwing.
#include "cli/json_model.h"
#include "tests/lib/lib_test_support.h"
#include "veltron/recogniser.h"
#include "veltron/veltron.h"

#include <filesystem>
#include <gtest/gtest.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::lib::test {
namespace {

struct TFreeString {
    void operator()(char* s) const { veltron_free_string(s); }
};
using TCString = std::unique_ptr<char, TFreeString>;

struct TClose {
    void operator()(veltron_recogniser* r) const { veltron_close(r); }
};
using TCRecogniser = std::unique_ptr<veltron_recogniser, TClose>;

TCRecogniser OpenExamples() {
    return TCRecogniser(veltron_open(kTemplates.c_str(), kDictionary.c_str(), nullptr));
}

std::string Json(const veltron_recogniser* r, const char* phrase) {
    const TCString json(veltron_recognise_json(r, phrase));
    return json ? std::string(json.get()) : std::string("NULL");
}

class RecogniseJson : public ::testing::TestWithParam<std::string> {};

TEST_P(RecogniseJson, IsTheObjectThatCheckPrints) {
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    EXPECT_EQ(Json(r.get(), GetParam().c_str()) + "\n", CliJson(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Phrases, RecogniseJson,
                         ::testing::Values("взять книгу со стола", "Открыть  старый сундук ", "возьми синий мяч",
                                           "открыть старый сундук старым ключом", "взять меч", "съесть", "",
                                           "открыть сундук ключом ключом", "взять \"книгу\"\t\\ \x01"));

TEST(RecogniseJsonAlone, StartsAfreshForEveryPhrase) {
    const TCRecogniser r = OpenExamples();
    (void)Json(r.get(), "взять книгу со стола");
    const TJson after = TJson::parse(Json(r.get(), "съесть"));
    EXPECT_EQ(after["parameters"], TJson::array());
}

// The thread's JSON text keeps its room for the next phrase, and gives a long phrase's back.
TEST(RecogniseJsonAlone, IsTheCheckCommandsAroundALongPhrase) {
    const TCRecogniser r = OpenExamples();
    std::string longPhrase = "взять";
    while (longPhrase.size() <= (std::size_t{64} << 10U)) {
        longPhrase += " книгу";
    }
    for (const std::string& phrase :
         {std::string("открыть старый сундук старым ключом"), longPhrase, std::string("взять книгу со стола")}) {
        EXPECT_EQ(Json(r.get(), phrase.c_str()) + "\n", CliJson(phrase)) << phrase.substr(0, 40);
    }
}

struct TErrorCase {
    const char* Name;
    bool WithRecogniser;
    const char* Phrase;
    TJson ExpectedPhrase;
};

TEST(RecogniseJsonErrors, GiveAnErrorObject) {
    const TCRecogniser r = OpenExamples();
    const TErrorCase cases[] = {
        {"outside the code page", true, "взять 中", "взять 中"},
        {"not UTF-8", true, "взять \xFF", "взять \uFFFD"},
        {"NULL phrase", true, nullptr, nullptr},
        {"NULL recogniser", false, "взять книгу", "взять книгу"},
        {"both NULL", false, nullptr, nullptr},
    };
    for (const TErrorCase& c : cases) {
        const std::string text = Json(c.WithRecogniser ? r.get() : nullptr, c.Phrase);
        ASSERT_TRUE(TJson::accept(text)) << c.Name << ": " << text;
        const TJson json = TJson::parse(text);
        EXPECT_EQ(json["outcome"], "error") << c.Name;
        EXPECT_EQ(json["phrase"], c.ExpectedPhrase) << c.Name;
        EXPECT_TRUE(json["message"].is_string() && !json["message"].get<std::string>().empty()) << c.Name;
    }
}

class Open : public TScratchTest {};

TEST_F(Open, ReportsWhyItFailed) {
    const std::string dictionary = cli::test::ReadBytes(kDictionary);
    const std::string cut = Write("cut.dic", dictionary.substr(0, dictionary.size() - 1));
    struct TCase {
        const char* Name;
        const char* Templates;
        const char* Dictionary;
        std::string Message;
    };
    const std::string missing = PathOf("none.tem");
    const TCase cases[] = {
        {"NULL templates", nullptr, kDictionary.c_str(), "templates_path — NULL вместо пути к файлу команды."},
        {"missing templates", missing.c_str(), nullptr,
         "Не удалось открыть файл " + missing + ": нет такого файла или папки."},
        {"damaged dictionary", kTemplates.c_str(), cut.c_str(), WindowLoadError(kTemplates, cut)},
    };
    for (const TCase& c : cases) {
        char* error = nullptr;
        const TCRecogniser r(veltron_open(c.Templates, c.Dictionary, &error));
        const TCString message(error);
        EXPECT_FALSE(r) << c.Name;
        ASSERT_NE(error, nullptr) << c.Name;
        EXPECT_EQ(std::string(error), c.Message) << c.Name;
        EXPECT_FALSE(TCRecogniser(veltron_open(c.Templates, c.Dictionary, nullptr))) << c.Name;
    }
}

// A folder that cannot be opened is refused with the reason that holds: nothing there, a file, or
// no command in it.
TEST_F(Open, FolderRefusalsSayWhy) {
    const std::string missing = PathOf("нет такой");
    const std::string file = Write("взять.tem", cli::test::ReadBytes(kTemplates));
    const std::string empty = PathOf("пустая");
    std::filesystem::create_directory(::veltron::test::FromUtf8(empty));
    struct TCase {
        const std::string& Folder;
        std::string Message;
    };
    const TCase cases[] = {
        {missing, "Не удалось открыть папку " + missing + ": нет такого файла или папки."},
        {file, "Не удалось открыть папку " + file + ": это не папка."},
        {empty, "В папке " + empty + " нет файлов команд (*.tem)."},
    };
    for (const TCase& c : cases) {
        veltron_recogniser* r = nullptr;
        char* error = nullptr;
        EXPECT_EQ(veltron_open_folder(c.Folder.c_str(), nullptr, &r, &error), VELTRON_ERROR_FILE) << c.Folder;
        const TCString message(error);
        EXPECT_EQ(r, nullptr) << c.Folder;
        ASSERT_NE(error, nullptr) << c.Folder;
        EXPECT_EQ(std::string(error), c.Message);
    }
}

TEST(OpenWithoutDictionary, FindsNoObjects) {
    char* error = reinterpret_cast<char*>(&error); // anything but NULL: success must clear it
    const TCRecogniser r(veltron_open(kTemplates.c_str(), nullptr, &error));
    ASSERT_TRUE(r);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(TJson::parse(Json(r.get(), "взять книгу"))["outcome"], "unknown-word");
}

TEST(FreeAndClose, AcceptNull) {
    veltron_free_string(nullptr);
    veltron_close(nullptr);
}

} // namespace
} // namespace veltron::lib::test

namespace veltron::lib::test {
namespace {

// A second command over the example dictionary: «дать» and one template, an object in the dative.
class CommandSet : public TScratchTest {
protected:
    void SetUp() override {
        TScratchTest::SetUp();
        giving_ = Write("дать.tem", std::string("\xE4\xE0\xF2\xFC\r\n\0\x01\x01\0\xC4\xCF\0\0\0", 15));
    }

    std::string giving_;
    const std::vector<std::string> phrases_ = {"взять книгу со стола", "дать книге", "дать книгу", "съесть", ""};
};

TEST_F(CommandSet, JsonIsWhatCheckPrintsForTheSet) {
    const char* paths[] = {kTemplates.c_str(), giving_.c_str()}; // NOLINT(*-avoid-c-arrays): the C interface's
    veltron_recogniser* opened = nullptr;
    ASSERT_EQ(veltron_open_files(paths, 2, kDictionary.c_str(), &opened, nullptr), VELTRON_OK);
    const TCRecogniser r(opened);
    for (const std::string& phrase : phrases_) {
        const std::string expected = RunArgs({"check", "--json", "--templates", kTemplates, "--templates", giving_,
                                              "--dictionary", kDictionary, phrase})
                                         .Out;
        EXPECT_EQ(Json(r.get(), phrase.c_str()) + "\n", expected) << phrase;
    }
    EXPECT_EQ(TJson::parse(Json(r.get(), "дать книге"))["command"], "дать");
}

TEST_F(CommandSet, FromMemoryIsTheSameAsFromPaths) {
    const TRecogniser fromPaths = TRecogniser::FromFiles({kTemplates, giving_}, kDictionary);
    const std::string first = cli::test::ReadBytes(kTemplates);
    const std::string second = cli::test::ReadBytes(giving_);
    const std::string dictionary = cli::test::ReadBytes(kDictionary);
    const TRecogniser fromMemory =
        TRecogniser::FromMemory({{"veltron", first}, {"дать", second}}, TVocabularyFile{kDictionary, dictionary});
    ASSERT_EQ(fromMemory.CommandCount(), 2U);
    EXPECT_EQ(fromMemory.CommandName(1), "дать");
    for (const std::string& phrase : phrases_) {
        const TRecognition a = fromPaths.Recognise(phrase, TReportLines::Wanted);
        const TRecognition b = fromMemory.Recognise(phrase, TReportLines::Wanted);
        EXPECT_EQ(a.Outcome, b.Outcome) << phrase;
        EXPECT_EQ(a.Command, b.Command) << phrase;
        EXPECT_EQ(a.Verb, b.Verb) << phrase;
        EXPECT_EQ(a.Objects, b.Objects) << phrase;
        EXPECT_EQ(a.Names, b.Names) << phrase;
        EXPECT_EQ(a.Report, b.Report) << phrase;
    }
    const TRecognition given = fromMemory.Recognise("дать книге");
    EXPECT_EQ(given.Command, 1U);
    EXPECT_EQ(given.Verb, "дать");
    EXPECT_EQ(given.Names, std::vector<std::string>{"книга"});
}

// A damaged file in memory is named as given, and tells its status apart from a missing one.
TEST_F(CommandSet, LoadErrorsCarryTheirStatus) {
    try {
        (void)TRecogniser::FromMemory({{"сломанный", std::string_view("\x01\x02", 2)}});
        ADD_FAILURE() << "loaded";
    } catch (const TLoadError& error) {
        EXPECT_EQ(error.Status(), VELTRON_ERROR_DAMAGED);
        EXPECT_NE(std::string(error.what()).find("сломанный"), std::string::npos) << error.what();
    }
    try {
        const TRecogniser missing = TRecogniser::FromFiles({kTemplates, PathOf("none.tem")}, kDictionary);
        ADD_FAILURE() << "loaded";
    } catch (const TLoadError& error) {
        EXPECT_EQ(error.Status(), VELTRON_ERROR_FILE);
    }
}

} // namespace
} // namespace veltron::lib::test

namespace veltron::lib::test {
namespace {

class CommandNames : public TScratchTest {};

// The command line and the library name a command by the same rule, for a file opened by its path
// and for one found in a folder: the name in check's JSON, the library's JSON and
// veltron_command_name are one, and UTF-8.
TEST_F(CommandNames, AreTheSameInTheCommandLineAndTheLibrary) {
    const std::string bytes = cli::test::ReadBytes(kTemplates);
    std::filesystem::create_directory(::veltron::test::FromUtf8(PathOf("one")));
    std::vector<std::string> names = {".tem", "x.tem.tem", "взять.TEM", "два слова.tem"};
#ifndef _WIN32
    names.emplace_back("a\xFF"
                       "b.tem"); // a byte that no UTF-8 name holds
#endif
    for (const std::string& name : names) {
        const std::string file = Write("one/" + name, bytes);
        std::vector<std::string> paths = {file};
        if (!name.starts_with('.') && name.ends_with(".tem")) { // what a folder holds as commands
            paths.push_back(PathOf("one"));
        }
        for (const std::string& path : paths) {
            const cli::test::TRun run =
                RunArgs({"check", "--json", "--templates", path, "--dictionary", kDictionary, "взять книгу"});
            ASSERT_FALSE(run.Out.empty()) << path << ": " << run.Err;
            const TJson cli = TJson::parse(run.Out);
            const char* given[] = {path.c_str()}; // NOLINT(*-avoid-c-arrays): the C interface's
            veltron_recogniser* opened = nullptr;
            ASSERT_EQ(veltron_open_paths(given, 1, kDictionary.c_str(), 0, &opened, nullptr), VELTRON_OK) << path;
            const TCRecogniser r(opened);
            const char* named = veltron_command_name(r.get(), 0);
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(cli["command"], named) << path;
            EXPECT_EQ(TJson::parse(Json(r.get(), "взять книгу"))["command"], named) << path;
        }
        std::filesystem::remove(::veltron::test::FromUtf8(file));
    }
}

} // namespace
} // namespace veltron::lib::test

namespace veltron::lib::test {
namespace {

// Results are recycled within a thread, but a long phrase's room is given back with its result:
// after long phrases, their results freed and the recogniser closed, the library holds about what it
// held before. (The allocator's own count of the bytes in use; the sanitizers keep their own.)
#if defined(__GLIBC__) && !defined(VELTRON_UNDER_SANITIZER)
std::size_t BytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(ResultMemory, LongPhrasesGiveTheirRoomBack) {
    const std::string phrase = "взять " + std::string(std::size_t{8} << 20U, 'a');
    {
        const TCRecogniser warm = OpenExamples(); // the first use's lasting tables
        veltron_result* result = nullptr;
        ASSERT_EQ(veltron_recognise(warm.get(), "взять книгу", VELTRON_WITH_REPORT, &result), VELTRON_OK);
        veltron_result_free(result);
    }
    const std::size_t before = BytesInUse();
    {
        const TCRecogniser r = OpenExamples();
        std::vector<veltron_result*> results(4, nullptr);
        for (veltron_result*& result : results) {
            ASSERT_EQ(veltron_recognise(r.get(), phrase.c_str(), VELTRON_WITH_REPORT, &result), VELTRON_OK);
            EXPECT_EQ(veltron_result_outcome(result), VELTRON_UNKNOWN_WORD);
        }
        EXPECT_GT(BytesInUse(), before + 4 * phrase.size());
        for (veltron_result* result : results) {
            veltron_result_free(result);
        }
    }
    EXPECT_LT(BytesInUse(), before + (std::size_t{1} << 20U));
}
#endif

// A debug build, as the sanitizer builds are, finds a freed result used again or freed twice.
#ifndef NDEBUG
TEST(ResultMisuseDeathTest, AFreedResultIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TCRecogniser r = OpenExamples();
    const auto recognised = [&r] {
        veltron_result* result = nullptr;
        EXPECT_EQ(veltron_recognise(r.get(), "взять книгу", 0, &result), VELTRON_OK);
        return result;
    };
    constexpr const char* kCaught = "veltron_result_free|use-after-free|double-free";
    EXPECT_DEATH(
        {
            veltron_result* result = recognised();
            veltron_result_free(result);
            veltron_result_free(result);
        },
        kCaught);
    EXPECT_DEATH(
        {
            veltron_result* result = recognised();
            veltron_result_free(result);
            veltron_result* next = recognised(); // a release build could hand out the same handle again
            static_cast<void>(veltron_result_outcome(result));
            veltron_result_free(next);
        },
        kCaught);
}
#endif

} // namespace
} // namespace veltron::lib::test

namespace veltron::lib::test {
namespace {

class FileReplaced : public TScratchTest {};

// The recogniser reads its files into memory of its own: a dictionary overwritten in place, cut
// short or replaced while a game runs changes none of its answers.
TEST_F(FileReplaced, WhileOpenChangesNothing) {
    const std::string bytes = cli::test::ReadBytes(kDictionary);
    std::string big = bytes;
    while (big.size() < (std::size_t{4} << 20U)) { // beyond what any reader would map
        big += bytes;
    }
    const std::string dictionary = Write("game.dic", big);
    const char* paths[] = {kTemplates.c_str()}; // NOLINT(*-avoid-c-arrays): the C interface's
    veltron_recogniser* opened = nullptr;
    ASSERT_EQ(veltron_open_files(paths, 1, dictionary.c_str(), &opened, nullptr), VELTRON_OK);
    const TCRecogniser r(opened);
    const std::string before = Json(r.get(), "взять книгу со стола");
    for (const std::string& replacement : {std::string(big.size(), '\xFF'), std::string("x"), bytes}) {
        Write("game.dic", replacement);
        EXPECT_EQ(Json(r.get(), "взять книгу со стола"), before);
        EXPECT_STREQ(veltron_object_form(r.get(), 3, 3), "книгу");
    }
}

} // namespace
} // namespace veltron::lib::test
