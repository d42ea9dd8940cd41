#include "storage/command_set_files.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace veltron {
namespace {

struct TNameCase {
    const char* Path;
    const char* Name;
};

class CommandNames : public testing::TestWithParam<TNameCase> {};

TEST_P(CommandNames, AreTheFileNamesWithoutFoldersAndALastTem) {
    EXPECT_EQ(CommandNameOf(GetParam().Path), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Paths, CommandNames,
                         testing::Values(TNameCase{"examples/открыть.tem", "открыть"}, TNameCase{"/a/b.c/take", "take"},
                                         TNameCase{"take.tem.tem", "take.tem"}, TNameCase{"take.TEM", "take.TEM"},
                                         TNameCase{".tem", ".tem"}, TNameCase{"x/.tem", ".tem"},
                                         TNameCase{"._взять.tem", "._взять"}, TNameCase{"bad\xFF.tem", "bad\\xFF"},
                                         TNameCase{"a\xD0"
                                                   "b.tem",
                                                   "a\\xD0b"},
                                         TNameCase{"folder/", ""}));

TEST(Utf8Names, KeepValidTextAndEscapeEveryBreakingByte) {
    EXPECT_EQ(Utf8Name("взять"), "взять");
    EXPECT_EQ(Utf8Name("\xC0\x80x\xED\xA0\x80"), "\\xC0\\x80x\\xED\\xA0\\x80"); // overlong form, surrogate
    EXPECT_EQ(Utf8Name("\t"), "\t");
}

class CommandFolders : public testing::Test {
protected:
    void WriteTemplate(const std::string& name) {
        std::filesystem::create_directories(test::FromUtf8(scratch_.File(name)).parent_path());
        std::ofstream(test::FromUtf8(scratch_.File(name)), std::ios::binary) << std::string("take\r\n\0", 7);
    }
    test::TScratchFolder scratch_;
};

// Hidden names (a leading ".") and subfolders are no commands, even when they end in ".tem".
TEST_F(CommandFolders, HoldTheirVisibleTemplateFilesInByteOrder) {
    for (const char* name : {"f/б.tem", "f/a.tem", "f/В.tem", "f/._a.tem", "f/.tem", "f/sub.tem/x.tem"}) {
        WriteTemplate(name);
    }
    std::ofstream(test::FromUtf8(scratch_.File("f/notes.txt"))) << "no template";
    EXPECT_EQ(TemplateFilesOf({scratch_.File("f"), scratch_.File("f/._a.tem")}),
              (std::vector<std::string>{scratch_.File("f/a.tem"), scratch_.File("f/В.tem"), scratch_.File("f/б.tem"),
                                        scratch_.File("f/._a.tem")}));
}

TEST_F(CommandFolders, ThatCannotBeUsedAreRefusedWithTheirReason) {
    std::filesystem::create_directories(test::FromUtf8(scratch_.File("hidden")));
    WriteTemplate("hidden/._a.tem");
    try {
        static_cast<void>(TemplateFilesOf({scratch_.File("hidden")}));
        FAIL() << "a folder of hidden files only is a command set";
    } catch (const TCommandFolderError& error) {
        EXPECT_TRUE(error.HoldsNoTemplate());
        EXPECT_EQ(error.Folder(), scratch_.File("hidden"));
    }
    // A missing path is a file that cannot be opened, found when it is loaded.
    EXPECT_EQ(TemplateFilesOf({scratch_.File("missing")}), std::vector<std::string>{scratch_.File("missing")});
    EXPECT_THROW(static_cast<void>(LoadCommandSet({scratch_.File("missing")})), TStorageError);
}

} // namespace
} // namespace veltron
