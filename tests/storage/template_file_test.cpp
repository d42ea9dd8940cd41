#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "tests/storage/storage_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace veltron {
namespace {

using test::Caught;
using test::Hex;
using test::TCaught;
using test::Utf8;
using testing::HasSubstr;

TElement Object(const char* caseCode) {
    return {kObjectElement, Cp1251(caseCode)};
}

TElement Constant(const char* word) {
    return {kConstantElement, Cp1251(word)};
}

TTemplate Template(std::vector<TElement> elements, std::string auxText = {}) {
    TTemplate tmpl;
    tmpl.Elements = std::move(elements);
    tmpl.AuxText = std::move(auxText);
    return tmpl;
}

// «взять», «возьми»; a template "ВП" and a template "ВП", «со», "РП".
TCommand WorkedExampleModel() {
    TCommand command;
    command.Verbs = {Cp1251("взять"), Cp1251("возьми")};
    command.Templates = {Template({Object("ВП")}), Template({Object("ВП"), Constant("со"), Object("РП")})};
    return command;
}

const std::string kWorkedExampleFile = Hex("E2 E7 FF F2 FC 0D 0A"
                                           "E2 EE E7 FC EC E8 0D 0A"
                                           "00 02"
                                           "01 00 C2 CF 00 00 00"
                                           "03 00 C2 CF 00 01 F1 EE 00 00 D0 CF 00 00 00");

TEST(TemplateFile, WorkedExampleIsWrittenByteForByte) {
    const TCommand command = WorkedExampleModel();
    const std::string bytes = SerializeTemplateFile(command.Verbs, command.Templates);
    ASSERT_EQ(bytes.size(), 39U);
    EXPECT_EQ(bytes, kWorkedExampleFile);
}

TEST(TemplateFile, WorkedExampleIsReadAsTheModel) {
    const TTemplateFileContent content = ParseTemplateFile(kWorkedExampleFile, "example.tem");
    const TCommand expected = WorkedExampleModel();
    EXPECT_EQ(content.Verbs, expected.Verbs);
    EXPECT_EQ(content.Templates, expected.Templates);
}

TEST(TemplateFile, VerbsWithoutTemplatesEndInTwoZeros) {
    const std::string bytes = SerializeTemplateFile({Cp1251("взять")}, {});
    EXPECT_EQ(bytes, Hex("E2 E7 FF F2 FC 0D 0A 00 00"));
    const TTemplateFileContent content = ParseTemplateFile(bytes, "verbs.tem");
    EXPECT_EQ(content.Verbs, std::vector<std::string>{Cp1251("взять")});
    EXPECT_TRUE(content.Templates.empty());
}

TEST(TemplateFile, TemplatesWithoutVerbsStartWithZero) {
    const std::string bytes = SerializeTemplateFile({}, {Template({Object("ИП")})});
    EXPECT_EQ(bytes, Hex("00 01 01 00 C8 CF 00 00 00"));
}

TEST(TemplateFile, WhatIsReadIsWrittenBackUnchanged) {
    // Odd codes, empty parameters, an auxiliary text, an empty verb and a template without elements
    // all survive; the auxiliary count of 7 is read, ignored and written back as 0.
    const std::string file = Hex("0D 0A E2 0D 0A 00 03"
                                 "02 07 00 01 F1 EE 00 C0 C1 00 07"
                                 "00 00 00"
                                 "01 00 C2 CF 00 00 00");
    const TTemplateFileContent content = ParseTemplateFile(file, "odd.tem");
    ASSERT_EQ(content.Templates.size(), 3U);
    EXPECT_EQ(content.Verbs, (std::vector<std::string>{"", Hex("E2")}));
    EXPECT_EQ(content.Templates[0].Elements, (std::vector<TElement>{{7, ""}, {1, Cp1251("со")}}));
    EXPECT_EQ(content.Templates[0].AuxText, Hex("C0 C1"));
    EXPECT_TRUE(content.Templates[1].Elements.empty());

    const std::string saved = SerializeTemplateFile(content.Verbs, content.Templates);
    std::string expected = file;
    expected[17] = '\0'; // the auxiliary count
    EXPECT_EQ(saved, expected);
    const TTemplateFileContent again = ParseTemplateFile(saved, "odd.tem");
    EXPECT_EQ(again.Verbs, content.Verbs);
    EXPECT_EQ(again.Templates, content.Templates);
    EXPECT_EQ(SerializeTemplateFile(again.Verbs, again.Templates), saved);
}

struct TVerbLinesCase {
    const char* Name;
    std::string VerbText;
    std::vector<std::string> Verbs;
};

class VerbSectionLineEnds : public testing::TestWithParam<TVerbLinesCase> {};

TEST_P(VerbSectionLineEnds, CutTheVerbTextIntoVerbForms) {
    const TVerbLinesCase& c = GetParam();
    const TTemplateFileContent content = ParseTemplateFile(c.VerbText + Hex("00 00"), "verbs.tem");
    EXPECT_EQ(content.Verbs, c.Verbs);
    // Saving writes 0D 0A after every verb form, whatever the line ends were.
    std::string written;
    for (const std::string& verb : c.Verbs) {
        written += verb + "\r\n";
    }
    EXPECT_EQ(SerializeTemplateFile(content.Verbs, {}), written + Hex("00 00"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerbSectionLineEnds,
    testing::Values(TVerbLinesCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
                    TVerbLinesCase{"LoneLf", "ab\ncd\n", {"ab", "cd"}},
                    TVerbLinesCase{"LoneCr", "ab\rcd\r", {"ab", "cd"}},
                    TVerbLinesCase{"LfCrEndsTwoLinesWithAnEmptyOneBetween", "ab\n\rcd", {"ab", "", "cd"}},
                    TVerbLinesCase{"CrCrLfEndsTwoLines", "ab\r\r\ncd", {"ab", "", "cd"}},
                    TVerbLinesCase{"EmptyLineIsAnEmptyVerb", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
                    TVerbLinesCase{"LastLineWithoutLineEnd", "ab\r\ncd", {"ab", "cd"}},
                    TVerbLinesCase{"OnlyALineEndIsOneEmptyVerb", "\r\n", {""}},
                    TVerbLinesCase{"EmptyVerbTextHasNoVerbs", "", {}},
                    TVerbLinesCase{"NoTrimmingAndNoChangeOfCase", " AB  c \r\n", {" AB  c "}}),
    [](const testing::TestParamInfo<TVerbLinesCase>& info) { return std::string(info.param.Name); });

struct TDamageCase {
    const char* Name;
    std::string Bytes;
    std::optional<std::size_t> Templates; // empty: the file is refused as damaged
    const char* Detail = "";
};

class TemplateFileInputs : public testing::TestWithParam<TDamageCase> {};

TEST_P(TemplateFileInputs, LoadCompletelyOrAreRefusedNamingTheFile) {
    const TDamageCase& c = GetParam();
    if (c.Templates) {
        EXPECT_EQ(ParseTemplateFile(c.Bytes, "t.tem").Templates.size(), *c.Templates);
        return;
    }
    try {
        ParseTemplateFile(c.Bytes, "/home/u/broken.tem");
        FAIL() << "a damaged file was loaded";
    } catch (const TStorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Файл \"/home/u/broken.tem\" повреждён или не является файлом шаблонов"));
        EXPECT_THAT(error.what(), HasSubstr(c.Detail));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFileInputs,
    testing::Values(
        TDamageCase{"EmptyFile", "", std::nullopt, "нет нулевого байта"},
        TDamageCase{"NoZeroAfterTheVerbs", Hex("E2 0D 0A"), std::nullopt, "нет нулевого байта"},
        TDamageCase{"NoTemplateCount", Hex("E2 0D 0A 00"), std::nullopt, "без числа шаблонов"},
        TDamageCase{"CountWithoutRecords", Hex("00 01"), std::nullopt, "посреди шаблона №0 (шаблонов в файле: 1)"},
        TDamageCase{"FewerRecordsThanTheCount", Hex("00 03 00 00 00 00 00 00"), std::nullopt,
                    "посреди шаблона №2 (шаблонов в файле: 3)"},
        TDamageCase{"CutBeforeAnElementsParameter", Hex("00 01 01 00"), std::nullopt,
                    "шаблона №0 (шаблонов в файле: 1)"},
        TDamageCase{"CutInsideAParameter", Hex("00 01 01 00 C2 CF"), std::nullopt, "шаблона №0 (шаблонов в файле: 1)"},
        TDamageCase{"FewerElementsThanTheCount", Hex("00 01 02 00 C2 CF 00 00 00"), std::nullopt,
                    "шаблона №0 (шаблонов в файле: 1)"},
        TDamageCase{"NoAuxiliaryCount", Hex("00 01 00 00"), std::nullopt, "шаблона №0 (шаблонов в файле: 1)"},
        TDamageCase{"NoTemplates", Hex("00 00"), 0},
        TDamageCase{"BytesAfterTheLastRecordAreIgnored", Hex("00 01 00 00 00 FF 12 00"), 1},
        TDamageCase{"NonZeroAuxiliaryCountsAreIgnored", Hex("00 02 00 00 07 00 00 FF"), 2},
        TDamageCase{"ElementCountZero", Hex("00 01 00 00 00"), 1},
        // A dictionary read as templates: its first texts would be taken for an empty command.
        TDamageCase{"ADictionaryOfEmptyObjects", std::string(28, '\0'), std::nullopt,
                    "после его последнего шаблона идут ещё байты (лишних байтов: 26), а весь он читается как файл "
                    "словаря (*.dic)."},
        TDamageCase{"ADictionaryCutShortAsTemplates",
                    Hex("F1 E8 ED 00 E8 E9 00 E5 E3 EE 00 E5 EC F3 00 E8 E9 00 E8 EC 00"
                        "E5 EC 00 EC FF F7 00 00 E0 00 F3 00 00 EE EC 00 E5 00"),
                    std::nullopt, "шаблона №0 (шаблонов в файле: 232). Похоже, это файл словаря (*.dic)."},
        // Bytes after the last template that do not read as a dictionary, and a template file that
        // reads as a dictionary too, with nothing after its last template: each of them loads.
        TDamageCase{"TrailingBytesThatAreNoDictionary", Hex("00 01 00 00 00") + std::string(12, '\0'), 1},
        TDamageCase{"ATemplateFileThatIsADictionaryToo", Hex("00 04") + std::string(12, '\0'), 4}),
    [](const testing::TestParamInfo<TDamageCase>& info) { return std::string(info.param.Name); });

TEST(TemplateFile, AuxiliaryCountIsSkippedAndTheNextRecordStartsAfterIt) {
    const TTemplateFileContent content = ParseTemplateFile(Hex("00 02 00 41 00 05 01 01 F1 EE 00 00 00"), "aux.tem");
    ASSERT_EQ(content.Templates.size(), 2U);
    EXPECT_EQ(content.Templates[0].AuxText, "A");
    EXPECT_EQ(content.Templates[1].Elements, std::vector<TElement>{Constant("со")});
}

TEST(TemplateFile, SavingRefusesMoreTemplatesThanACountByteHolds) {
    const std::vector<TTemplate> limit(kMaxTemplates, Template({Object("ИП")}));
    EXPECT_NO_THROW(SerializeTemplateFile({}, limit));
    const std::vector<TTemplate> tooMany(kMaxTemplates + 1, Template({Object("ИП")}));
    try {
        SerializeTemplateFile({}, tooMany);
        FAIL() << "256 templates were written";
    } catch (const TStorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("256"));
        EXPECT_THAT(error.what(), HasSubstr("не больше 255 шаблонов"));
    }
}

TEST(TemplateFile, SavingRefusesMoreElementsThanACountByteHolds) {
    const std::vector<TElement> limit(kMaxElements, Object("ИП"));
    EXPECT_NO_THROW(SerializeTemplateFile({}, {Template(limit)}));
    std::vector<TElement> tooMany(kMaxElements + 1, Object("ИП"));
    try {
        SerializeTemplateFile({}, {Template({}), Template(tooMany)});
        FAIL() << "256 elements were written";
    } catch (const TStorageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("в шаблоне 2"));
        EXPECT_THAT(error.what(), HasSubstr("не больше 255 элементов"));
    }
}

TEST(TemplateFile, SavingRefusesTextsThatWouldReadBackDifferently) {
    EXPECT_THROW(SerializeTemplateFile({"a\r\nb"}, {}), TStorageError);
    EXPECT_THROW(SerializeTemplateFile({"a\nb"}, {}), TStorageError);
    EXPECT_THROW(SerializeTemplateFile({std::string("a\0b", 3)}, {}), TStorageError);
    EXPECT_THROW(SerializeTemplateFile({}, {Template({{kConstantElement, std::string("a\0b", 3)}})}), TStorageError);
    EXPECT_THROW(SerializeTemplateFile({}, {Template({}, std::string("\0", 1))}), TStorageError);
}

struct TExtensionCase {
    const char* Path;
    const char* Forced;
};

class ExtensionForcing : public testing::TestWithParam<TExtensionCase> {};

TEST_P(ExtensionForcing, ReplacesTheExtensionOfTheFileNameOnly) {
    EXPECT_EQ(ForceExtension(GetParam().Path, ".tem"), GetParam().Forced);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionForcing,
                         testing::Values(TExtensionCase{"notes.txt", "notes.tem"}, TExtensionCase{"notes", "notes.tem"},
                                         TExtensionCase{"notes.tem", "notes.tem"},
                                         TExtensionCase{"notes.", "notes.tem"},
                                         TExtensionCase{"archive.tar.gz", "archive.tar.tem"},
                                         TExtensionCase{"C:\\work.old\\notes", "C:\\work.old\\notes.tem"},
                                         TExtensionCase{"C:\\work\\list.txt", "C:\\work\\list.tem"},
                                         TExtensionCase{"/home/u/work.old/notes", "/home/u/work.old/notes.tem"},
                                         TExtensionCase{"/home/u/list.txt", "/home/u/list.tem"},
                                         TExtensionCase{"a.b:c", "a.b:c.tem"}, TExtensionCase{"a:b.c", "a:b.tem"}));

// The files kept with the program: every template file but those damaged on purpose loads as one
// and is refused as a dictionary, saying what it is when it is a template file as written; every
// dictionary is refused as templates, saying what it is.
TEST(FilesOfTheOtherKind, TheExamplesAndTheCorpusAreToldApart) {
    const std::vector<std::string> damagedOnPurpose = {"cut-in-template.tem", "no-verb-end.tem"};
    std::size_t templateFiles = 0;
    std::size_t dictionaries = 0;
    for (const char* folder : {VELTRON_EXAMPLES_DIR, VELTRON_CORPUS_DIR "/templates", VELTRON_CORPUS_DIR "/dictionary",
                               VELTRON_TEST_SUPPORT_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::filesystem::path& path = entry.path();
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::ifstream in(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>()};
            const std::string name = Utf8(path.filename());
            if (path.extension() == ".tem" &&
                std::find(damagedOnPurpose.begin(), damagedOnPurpose.end(), name) == damagedOnPurpose.end()) {
                ++templateFiles;
                EXPECT_NO_THROW(ParseTemplateFile(bytes, name)) << name;
                const TCaught asDictionary = Caught([&] { ParseDictionaryFile(bytes, name); });
                EXPECT_THAT(asDictionary.Text, HasSubstr("Файл \"" + name + "\" повреждён")) << name;
                if (ReadsAsTemplateFile(bytes)) { // as written: nothing after the last template
                    EXPECT_THAT(asDictionary.Text, HasSubstr("Похоже, это файл шаблонов (*.tem).")) << name;
                }
            } else if (path.extension() == ".dic" && bytes.size() >= kItemSlots && ReadsAsDictionaryFile(bytes)) {
                ++dictionaries;
                const TCaught asTemplates = Caught([&] { ParseTemplateFile(bytes, name); });
                EXPECT_EQ(asTemplates.Kind, TStorageErrorKind::Damaged) << name;
                EXPECT_THAT(asTemplates.Text, HasSubstr("Файл \"" + name + "\" повреждён")) << name;
                EXPECT_THAT(asTemplates.Text, HasSubstr("файл словаря (*.dic)")) << name;
            }
        }
    }
    EXPECT_GE(templateFiles, 10U);
    EXPECT_GE(dictionaries, 4U);
}

TEST(ExtensionForcing, TakesTheExtensionGiven) {
    EXPECT_EQ(ForceExtension("objects.txt", ".dic"), "objects.dic");
}

} // namespace
} // namespace veltron
