// check, export and import run in-process through the command line, on files in a scratch folder.
#include "cli/json_model.h"
#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/template_file.h"
#include "tests/cli/cli_test_support.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace veltron::cli::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Takes int values because 0xE2 in a braced list of char would be a narrowing error where char is
// signed. The string keeps its zero bytes, which a plain literal would lose when converted to
// std::string.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// «взять», «возьми»; [ВП], [ВП, «со», РП]: the 39-byte template file of the format description.
const std::string kTakeTemplates =
    Bytes({0xE2, 0xE7, 0xFF, 0xF2, 0xFC, 0x0D, 0x0A, 0xE2, 0xEE, 0xE7, 0xFC, 0xEC, 0xE8,
           0x0D, 0x0A, 0x00, 0x02, 0x01, 0x00, 0xC2, 0xCF, 0x00, 0x00, 0x00, 0x03, 0x00,
           0xC2, 0xCF, 0x00, 0x01, 0xF1, 0xEE, 0x00, 0x00, 0xD0, 0xCF, 0x00, 0x00, 0x00});
// «синий мяч»: the 39-byte dictionary file of the format description.
const std::string kBlueBall = Bytes({0xF1, 0xE8, 0xED, 0x00, 0xE8, 0xE9, 0x00, 0xE5, 0xE3, 0xEE, 0x00, 0xE5, 0xEC,
                                     0xF3, 0x00, 0xE8, 0xE9, 0x00, 0xE8, 0xEC, 0x00, 0xE5, 0xEC, 0x00, 0xEC, 0xFF,
                                     0xF7, 0x00, 0x00, 0xE0, 0x00, 0xF3, 0x00, 0x00, 0xEE, 0xEC, 0x00, 0xE5, 0x00});

// Verb forms with every byte but 00, 0D and 0A; a parameter and an auxiliary text with every byte but
// 00 (line ends and the undefined 98 included); codes 0, 1, 7 and 255; a template without elements.
std::string EveryByteTemplates() {
    std::string upper;
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Zero is left out since it ends a text in the file.
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
        if (byte >= 0x80) {
            upper += static_cast<char>(byte);
        }
    }
    // Three verb forms, the last one empty, each closed by CR LF. The zero then ends the verb list
    // and '\3' is the number of templates, which must match the three appended below.
    std::string bytes = upper + "\r\n" + "\x01\t \x7F" + "\r\n" + "\r\n" + '\0' + '\3';
    // The explicit length is needed because a literal is otherwise read only up to its first zero.
    // Here '\4' is the element count and the zero is the code of the first element; each later
    // code stands right after the zero that ends the previous parameter. The element with code 7
    // has an empty parameter.
    bytes += std::string("\4\0", 2) + all + '\0' + '\1' + Cp1251("Ключом") + '\0' + '\7' + '\0' + '\xFF' + "x" + '\0';
    // The auxiliary text with its closing zero, then the auxiliary count, which the writers leave
    // at zero.
    bytes += all + '\0' + '\0';
    // The template without elements takes three bytes: element count 0, the zero of an empty
    // auxiliary text, and auxiliary count 0.
    bytes += std::string("\0\0\0", 3);
    // One element with code 0, followed by an auxiliary text that holds CR LF. Line ends separate
    // items only in the verb list, so here they must come back as ordinary bytes.
    bytes += std::string("\1\0", 2) + Cp1251("ВП") + '\0' + Cp1251("доп.\r\nтекст") + '\0' + '\0';
    return bytes;
}

std::string EveryByteDictionary() {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string bytes;
    for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
        // One record is kItemSlots zero-terminated texts in a row, with no count or length in
        // front. Slot 0 takes bytes 1 to 18, slot 1 bytes 19 to 36, and so on.
        bytes += all.substr(slot * 18, 18) + '\0';
    }
    // A second record follows, so the reader must find the boundary by counting texts, as nothing
    // else marks it.
    return bytes + kBlueBall;
}

// 255 templates, the first with 255 elements: the largest counts that the format holds.
std::string FormatLimitTemplates() {
    // The zero ends an empty verb list; the next two bytes are the template count and the element
    // count of the first template. Each count is a single byte, which is why 255 is the limit.
    std::string bytes = std::string("\0", 1) + '\xFF' + '\xFF';
    for (int i = 0; i < 255; ++i) {
        bytes += '\0';
        bytes += Cp1251("ВП");
        bytes += '\0';
    }
    // Closes the first template with an empty auxiliary text and a zero auxiliary count.
    bytes += std::string("\0\0", 2);
    // Starts at 1 because the first template is already written. The other 254 are empty ones of
    // three bytes each, so the whole file has 3 + 255 * 4 + 2 + 254 * 3 = 1787 bytes.
    for (int i = 1; i < 255; ++i) {
        bytes += std::string("\0\0\0", 3);
    }
    return bytes;
}

// Changes a copy, so the shared constant passed in stays as it is. The last byte is the auxiliary
// count of the last template only when nothing follows that template, and the file must not be
// empty.
std::string WithAuxCount(std::string file, char count) {
    file.back() = count;
    return file;
}

// One input file of the round trip. Name becomes part of the test name, so it must be unique in
// the list and made of letters and digits; Kind selects the command flag, the extension and the
// loader.
struct TFileCase {
    const char* Name;
    TFileKind Kind;
    std::string Bytes;
    bool Canonical; // as the writers make it: then the round trip gives back the very bytes
};

// Prints the name alone, which keeps control bytes and long contents out of the failure messages.
void PrintTo(const TFileCase& file, std::ostream* os) {
    *os << file.Name;
}

// Gives the expected bytes without going through JSON: the storage functions load the file and
// save it again. The result is read back under the forced extension, because that is the name the
// writers use, whatever outputPath ends with.
std::string ResavedByTheWriters(const TFileCase& file, const std::string& inputPath, const std::string& outputPath) {
    if (file.Kind == TFileKind::Templates) {
        TCommand command;
        LoadTemplateFile(command, inputPath);
        SaveTemplateFile(command, outputPath);
        return ReadBytes(ForceExtension(outputPath, ".tem"));
    }
    TItemList items;
    LoadDictionaryFile(items, inputPath);
    SaveDictionaryFile(items, outputPath);
    return ReadBytes(ForceExtension(outputPath, ".dic"));
}

// Uses WithParamInterface because TestWithParam derives from ::testing::Test itself and would
// bring in a second Test base next to the one of TScratchTest.
class RoundTrip : public TScratchTest, public ::testing::WithParamInterface<TFileCase> {};

// The model does not hold how an accepted file spelled its line ends, its auxiliary counts or its
// trailing bytes, so the round trip gives what saving the loaded file gives; for a file that the
// writers made, that is the file itself.
TEST_P(RoundTrip, ImportOfExportGivesWhatSavingTheLoadedFileGives) {
    const TFileCase& file = GetParam();
    const std::string kindFlag = file.Kind == TFileKind::Templates ? "--templates" : "--dictionary";
    const std::string extension = file.Kind == TFileKind::Templates ? ".tem" : ".dic";
    // The extension belongs to neither kind, so export has to go by the flag and not by the file
    // name.
    const std::string input = Write("input.bin", file.Bytes);

    const TRun exported = RunArgs({"export", kindFlag, input});
    // A fatal check, since the exported text is the input of the import below and later failures
    // would only hide the first one.
    ASSERT_EQ(exported.Status, kExitOk) << exported.Err;
    EXPECT_THAT(exported.Err, IsEmpty());
    const std::string json = Write("exported.json", exported.Out);

    // The output is given without an extension; import adds the one that the read below expects.
    const TRun imported = RunArgs({"import", kindFlag, json, "-o", PathOf("back")});
    ASSERT_EQ(imported.Status, kExitOk) << imported.Err;
    EXPECT_THAT(imported.Out, IsEmpty());
    const std::string back = ReadBytes(PathOf("back" + extension));

    // This comparison holds for each case. The stricter one below is for canonical files only:
    // "a\nb\n" cannot come back unchanged, because the writers end a verb form with CR LF.
    EXPECT_EQ(back, ResavedByTheWriters(file, input, PathOf("resaved")));
    if (file.Canonical) {
        EXPECT_EQ(back, file.Bytes);
    }
    // Exporting the imported file gives the same JSON again.
    EXPECT_EQ(RunArgs({"export", kindFlag, PathOf("back" + extension)}).Out, exported.Out);
}

// Two forms, then the zero that ends the verb list and a template count of zero.
const std::string kTwoVerbsNoTemplates = Cp1251("взять\r\nвозьми\r\n") + std::string("\0\0", 2);

// Several cases are cut from the 39-byte constants, so their offsets depend on those bytes.
// substr(15) drops the two verb lines (5 + 2 + 6 + 2 bytes) and starts at the zero that ends the
// list. For the dictionary, substr(0, 37) drops the last letter and its zero, and the added zero
// then closes an empty text. A case may be marked true only if the writers would produce exactly
// its bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    ::testing::Values(
        TFileCase{"TakeTemplates", TFileKind::Templates, kTakeTemplates, true},
        TFileCase{"SampleTemplates", TFileKind::Templates, SampleTemplateBytes(), true},
        TFileCase{"NoVerbsNoTemplates", TFileKind::Templates, std::string("\0\0", 2), true},
        TFileCase{"VerbsWithoutTemplates", TFileKind::Templates, kTwoVerbsNoTemplates, true},
        TFileCase{"TemplatesWithoutVerbs", TFileKind::Templates, kTakeTemplates.substr(15), true},
        TFileCase{"EmptyVerbForms", TFileKind::Templates, "\r\n\r\n" + std::string("\0\0", 2), true},
        TFileCase{"EveryByteTemplates", TFileKind::Templates, EveryByteTemplates(), true},
        TFileCase{"FormatLimits", TFileKind::Templates, FormatLimitTemplates(), true},
        TFileCase{"LoneLineFeeds", TFileKind::Templates, "a\nb\n" + std::string("\0\0", 2), false},
        TFileCase{"LoneCarriageReturns", TFileKind::Templates, "a\rb\r" + std::string("\0\0", 2), false},
        TFileCase{"LineFeedBeforeCarriageReturn", TFileKind::Templates, "a\n\rb" + std::string("\0\0", 2), false},
        TFileCase{"LastVerbWithoutLineEnd", TFileKind::Templates, "a\r\nb" + std::string("\0\0", 2), false},
        TFileCase{"NonZeroAuxiliaryCount", TFileKind::Templates, WithAuxCount(kTakeTemplates, '\5'), false},
        TFileCase{"BytesAfterLastTemplate", TFileKind::Templates, kTakeTemplates + std::string("tail\0\1", 6), false},
        TFileCase{"BlueBall", TFileKind::Dictionary, kBlueBall, true},
        TFileCase{"SampleDictionary", TFileKind::Dictionary, SampleDictionaryBytes(), true},
        TFileCase{"EmptyDictionary", TFileKind::Dictionary, "", true},
        TFileCase{"FourteenEmptyTexts", TFileKind::Dictionary, std::string(kItemSlots, '\0'), true},
        TFileCase{"LastTextEmpty", TFileKind::Dictionary, kBlueBall.substr(0, 37) + std::string("\0", 1), true},
        TFileCase{"EveryByteDictionary", TFileKind::Dictionary, EveryByteDictionary(), true},
        TFileCase{"OneByteDictionary", TFileKind::Dictionary, "x", false},
        TFileCase{"StrayByteAfterLastRecord", TFileKind::Dictionary, kBlueBall + "z", false},
        TFileCase{"LastZeroMissing", TFileKind::Dictionary, kBlueBall.substr(0, 38) + "\xE5", false}),
    [](const ::testing::TestParamInfo<TFileCase>& info) { return std::string(info.param.Name); });

class ExportTest : public TScratchTest {};

TEST_F(ExportTest, WritesTheFileAsJson) {
    // The 14 texts of a record split into seven for "prefix" and seven for "main". In each half
    // the first is the stem and the other six are endings, as in "син" + "ий". Comparing parsed
    // values leaves the layout of the JSON text free.
    const TRun run = RunArgs({"export", "--dictionary", Write("ball", kBlueBall)});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(ParseJson(run.Out), ParseJson(R"({"objects": [{"prefix": ["син", "ий", "его", "ему", "ий", "им", "ем"],
                                                          "main": ["мяч", "", "а", "у", "", "ом", "е"]}]})"));
    // The output ends with a line feed, which the comparison of parsed values would not notice.
    EXPECT_EQ(run.Out.back(), '\n');
}

TEST_F(ExportTest, RefusesFilesThatCannotBeRead) {
    // The first 30 bytes end right after code 1 of the second template, before its parameter "со".
    // The dictionary below is cut to five whole texts and a sixth, "им", without its zero.
    const std::string damagedTemplates = Write("damaged.tem", kTakeTemplates.substr(0, 30));
    const std::string damagedDictionary = Write("damaged.dic", kBlueBall.substr(0, 20));
    const std::string missing = PathOf("missing.tem");
    // "no-count.tem" ends its verb list but has no template count, and "no-end.tem" never reaches
    // the zero that ends the list. PathOf("") is the scratch folder itself.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"export", "--templates", damagedTemplates},
                                               {"export", "--templates", Write("no-count.tem", std::string("\0", 1))},
                                               {"export", "--templates", Write("no-end.tem", "взять\r\n")},
                                               {"export", "--dictionary", damagedDictionary},
                                               {"export", "--templates", missing},
                                               {"export", "--dictionary", PathOf("")}}) {
        const TRun run = RunArgs(args);
        EXPECT_EQ(run.Status, kExitFailure) << args.back();
        // The output must be empty even for a file that is readable up to the damage, so no
        // partial JSON is printed.
        EXPECT_THAT(run.Out, IsEmpty()) << args.back();
        EXPECT_THAT(run.Err, StartsWith("veltron-cli: ")) << args.back();
    }
    EXPECT_THAT(RunArgs({"export", "--templates", missing}).Err, HasSubstr("Cannot open file " + missing));
}

class ImportTest : public TScratchTest {};

// There is no "auxText" key here: import accepts that and takes the text as empty, and a later
// export writes the key out as "".
const std::string kTemplatesJson =
    R"({"verbs": ["взять"], "templates": [{"elements": [{"code": 0, "param": "ВП"}, {"code": 1, "param": "со"}]}]})";

TEST_F(ImportTest, ForcesTheExtensionAsSavingDoes) {
    const std::string json = Write("t.json", kTemplatesJson);
    ASSERT_EQ(RunArgs({"import", "--templates", json, "-o", PathOf("out.txt")}).Status, kExitOk);
    // The given ".txt" is replaced and not kept beside a second file, so a caller finds the result
    // only under the ".tem" name.
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.txt")));
    // The four bytes after the verb are the end of the verb list, one template, two elements and
    // code 0. The three zeros at the end close "со", close the empty auxiliary text and give the
    // auxiliary count.
    EXPECT_EQ(ReadBytes(PathOf("out.tem")), Cp1251("взять\r\n") + std::string("\0\1\2\0", 4) + Cp1251("ВП") + '\0' +
                                                '\1' + Cp1251("со") + std::string("\0\0\0", 3));

    const std::string dictionaryJson = Write("d.json", R"({"objects": []})");
    ASSERT_EQ(RunArgs({"import", "--dictionary", dictionaryJson, "--output", PathOf("objects")}).Status, kExitOk);
    // A dictionary has no header or count, so one without objects is a file of zero bytes.
    // ReadBytes also fails the test if the file was not created.
    EXPECT_EQ(ReadBytes(PathOf("objects.dic")), "");
}

TEST_F(ImportTest, ReadsStandardInputForDash) {
    // The second argument of RunArgs becomes the standard input of the command, so no JSON file
    // exists in this test.
    const TRun run = RunArgs({"import", "--templates", "-", "-o", PathOf("stdin.tem")}, kTemplatesJson);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    // Exporting the result shows that the piped text was really stored, and that the absent
    // "auxText" comes back as an empty string.
    EXPECT_EQ(ParseJson(RunArgs({"export", "--templates", PathOf("stdin.tem")}).Out),
              ParseJson(R"({"verbs": ["взять"], "templates": [{"elements": [{"code": 0, "param": "ВП"},
                            {"code": 1, "param": "со"}], "auxText": ""}]})"));
}

// One JSON document that import must refuse. Message is compared as a whole and not as a
// substring, so any change of wording in the program has to be made here too.
struct TImportRefusal {
    const char* Name;
    TFileKind Kind;
    std::string Json;
    std::string Message; // what follows "veltron-cli: <file>: "
};

void PrintTo(const TImportRefusal& refusal, std::ostream* os) {
    *os << refusal.Name;
}

class ImportRefusal : public TScratchTest, public ::testing::WithParamInterface<TImportRefusal> {};

// A refused document leaves no file behind, and an existing file of the name stays as it was.
TEST_P(ImportRefusal, NamesThePlaceAndWritesNothing) {
    const TImportRefusal& refusal = GetParam();
    const bool templates = refusal.Kind == TFileKind::Templates;
    const std::string json = Write("in.json", refusal.Json);
    // Has the extension that import will force, so the output "kept" below leads to this very
    // file.
    const std::string existing = Write(templates ? "kept.tem" : "kept.dic", "old content");

    // The same document is refused twice, once for a name that is free and once for a name that is
    // taken; the checks after the loop look at both results.
    for (const std::string& output : {PathOf("new"), PathOf("kept")}) {
        const TRun run = RunArgs({"import", templates ? "--templates" : "--dictionary", json, "-o", output});
        EXPECT_EQ(run.Status, kExitFailure);
        // The path printed is that of the JSON input, not of the output, and the ending tells the
        // user that no file was changed.
        EXPECT_EQ(run.Err, "veltron-cli: " + json + ": " + refusal.Message + "; nothing was written\n");
        EXPECT_THAT(run.Out, IsEmpty());
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf(templates ? "new.tem" : "new.dic")));
    EXPECT_EQ(ReadBytes(existing), "old content");
}

// Indexes in a place count from 0, so the third template is templates[2], while byte positions
// count from 1: {"objects": []} has 15 bytes and the zero after it is byte 16. In "€™中" the first
// two characters exist in Windows-1251, so the message must name the third. 1e400 is beyond the
// range of a double. Very long numbers and keys are quoted by their first 40 bytes and their full
// length, which keeps the message short.
INSTANTIATE_TEST_SUITE_P(
    Json, ImportRefusal,
    ::testing::Values(
        TImportRefusal{"CodeOutOfRange", TFileKind::Templates,
                       R"({"verbs": [], "templates": [{"elements": []}, {"elements": []},
                           {"elements": [{"code": 300, "param": "ВП"}]}]})",
                       "templates[2].elements[0].code: expected an integer from 0 to 255"},
        TImportRefusal{"VerbWithLineBreak", TFileKind::Templates, R"({"verbs": ["a\nb"], "templates": []})",
                       "verbs[0]: a verb form cannot hold a line break: the file keeps one verb form per line"},
        TImportRefusal{"WrongKind", TFileKind::Templates, R"({"objects": []})",
                       R"(objects: unknown key; expected "verbs" or "templates")"},
        TImportRefusal{"EndingOutsideCodePage", TFileKind::Dictionary,
                       R"({"objects": [{"main": ["мяч", "", "", "", "", "", "€™中"]}]})",
                       "objects[0].main[6]: the character U+4E2D \"中\" is outside the Windows-1251 code page"},
        TImportRefusal{"DuplicateKey", TFileKind::Dictionary, R"({"objects": [], "objects": []})",
                       "objects: the key appears twice in one object"},
        TImportRefusal{"ZeroByte", TFileKind::Dictionary, std::string(R"({"objects": []})") + '\0' + "{\"x\": 1}",
                       "not valid JSON: a zero byte at byte 16 (JSON text holds none; a file of another kind?)"},
        TImportRefusal{"NumberTooLarge", TFileKind::Templates,
                       R"({"verbs": [], "templates": [{"elements": [{"code": 1e400, "param": ""}]}]})",
                       "templates[0].elements[0].code: the number 1e400 is too large to read"},
        TImportRefusal{"MillionDigits", TFileKind::Dictionary,
                       R"({"objects": [{"main": ["", )" + std::string(1000000, '7') + "]}]}",
                       "objects[0].main[1]: the number " + std::string(40, '7') +
                           "... (1000000 bytes) is too large to read"},
        TImportRefusal{"LongKey", TFileKind::Dictionary, R"({"objects": [], ")" + std::string(5000, 'k') + R"(": 1})",
                       std::string(40, 'k') + R"(... (5000 bytes): unknown key; expected "objects")"}),
    [](const ::testing::TestParamInfo<TImportRefusal>& info) { return std::string(info.param.Name); });

TEST_F(ImportTest, ReportsFilesThatCannotBeOpenedOrCreated) {
    const TRun missing = RunArgs({"import", "--templates", PathOf("missing.json"), "-o", PathOf("x")});
    EXPECT_EQ(missing.Status, kExitFailure);
    // The second line is the system's own reason for the failure, and the whole text is compared.
    EXPECT_EQ(missing.Err, "veltron-cli: Cannot open file " + PathOf("missing.json") + "\nNo such file or directory\n");

    // An empty file can be opened, so it must fail later, in the parser. Only the start of the
    // message is compared, as the rest is the parser's detail.
    const TRun empty = RunArgs({"import", "--templates", Write("empty.json", ""), "-o", PathOf("x")});
    EXPECT_EQ(empty.Status, kExitFailure);
    EXPECT_THAT(empty.Err, StartsWith("veltron-cli: " + PathOf("empty.json") + ": not valid JSON: parse error"));

    const std::string json = Write("t.json", kTemplatesJson);
    const TRun uncreatable = RunArgs({"import", "--templates", json, "-o", PathOf("no-such-folder/x")});
    EXPECT_EQ(uncreatable.Status, kExitFailure);
    // The message names "x.tem" although "x" was given: the extension is forced before the file is
    // created, and the user sees the name that was really tried.
    EXPECT_THAT(uncreatable.Err, StartsWith("veltron-cli: Cannot create file " + PathOf("no-such-folder/x.tem")));
    // The first two runs aimed at this name, so it shows that an unreadable or invalid input
    // creates no output.
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.tem")));
}

// What is not a regular file is refused at once: a folder, a device that never ends, a named pipe
// without a writer (which would wait for ever); on Windows, a folder and a device name.
TEST_F(ImportTest, ReadsOnlyRegularFiles) {
#ifdef _WIN32
    const std::vector<std::string> paths = {PathOf(""), "NUL"};
#else
    const std::string fifo = PathOf("pipe");
    // Fatal, because without the pipe the path would be missing and the loop would meet a
    // different error from the one it expects.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> paths = {PathOf(""), "/dev/zero", fifo};
#endif
    // The refusal has to come before the first read: reading /dev/zero would never reach an end,
    // and opening the pipe for reading would block. A mistake here shows as a hanging test rather
    // than a failed check.
    for (const std::string& path : paths) {
        const TRun run = RunArgs({"import", "--dictionary", path, "-o", PathOf("x")});
        EXPECT_EQ(run.Status, kExitFailure) << path;
        EXPECT_EQ(run.Err, "veltron-cli: Cannot open file " + path + "\nNot a regular file\n");
        EXPECT_FALSE(std::filesystem::exists(PathOf("x.dic")));
    }
}

// An output name without a file name would make the forced extension the whole name (".dic").
TEST_F(ImportTest, RefusesAnOutputThatNamesNoFile) {
    const std::string json = Write("d.json", R"({"objects": []})");
    // The list mixes an empty name, the root, the scratch folder with and without dots, and a bare
    // "..". None of them has a last part that could serve as a file name.
    for (const std::string& output :
         {std::string(""), std::string("/"), PathOf(""), PathOf("."), PathOf(".."), std::string("..")}) {
        // The JSON is valid, so the output name is the only reason left for the command to fail.
        const TRun run = RunArgs({"import", "--dictionary", json, "-o", output});
        EXPECT_EQ(run.Status, kExitFailure) << output;
        // ForceExtension builds the expected path, since the message shows the name after the
        // extension was forced and not as it was typed.
        EXPECT_EQ(run.Err,
                  "veltron-cli: Cannot create file " + ForceExtension(output, ".dic") + "\nThe file name is empty\n");
    }
    // These are names that a bare extension could have produced. The one without PathOf is
    // relative to the working directory of the test process, so a ".dic" already lying there would
    // fail the test.
    EXPECT_FALSE(std::filesystem::exists(PathOf(".dic")));
    EXPECT_FALSE(std::filesystem::exists(".dic"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("..dic")));
}

} // namespace
} // namespace veltron::cli::test
