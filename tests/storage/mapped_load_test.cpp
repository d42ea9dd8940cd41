// Loads of big dictionary files in a process that keeps files mapped, as veltron-cli does: the list
// is the one a copy gives, whatever the file's end looks like against the page it ends in, edits
// stay in the process, and a file cut short under the mapping ends the process with its message.
// Every test here runs with the mapping turned on, so they live in a program of their own.
#include "platform/mapped_file.h"
#include "storage/dictionary_file.h"
#include "tests/storage/storage_test_support.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace veltron::test {
namespace {

constexpr int kFaultStatus = 3;

// Records of ASCII texts, some 1.6 MB in all: big enough to be mapped.
std::string ManyRecords() {
    std::string bytes;
    for (int i = 0; i < 60'000; ++i) {
        bytes += std::string(7, '\0') + "w" + std::to_string(i) + '\0' + "a" + '\0' + "b" + '\0' + '\0' + "c" + '\0' +
                 "d" + '\0' + "e" + '\0';
    }
    return bytes;
}

std::size_t PageSize() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
#else
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
}

// The records and one more whose main stem is as long as it takes for the file to end `beforePage`
// bytes before a page boundary; after the stem's 00 and four empty endings, the record's last two
// texts are `lastTexts`.
std::string EndingBeforePageBoundary(std::size_t beforePage, const std::string& lastTexts) {
    std::string bytes = ManyRecords();
    const std::string emptyPrefix(7, '\0');
    const std::string afterStem(5, '\0');
    const std::size_t fixed = bytes.size() + emptyPrefix.size() + afterStem.size() + lastTexts.size();
    const std::size_t page = PageSize();
    const std::size_t stem = (page - (fixed + beforePage) % page) % page + page;
    bytes += emptyPrefix + std::string(stem, 'x') + afterStem + lastTexts;
    return bytes;
}

class MappedLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EndProcessOnMappedFileFault(kFaultStatus,
                                    [](std::string_view message) { return "mapped: " + std::string(message) + "\n"; });
    }

    TScratchFolder folder_;
};

struct TFileEnd {
    const char* Name;
    std::size_t BeforePage; // bytes from the file's end to the next page boundary
    std::string LastTexts;  // the last record's last two texts, as the file ends
};

class MappedFileEnds : public MappedLoadTest, public ::testing::WithParamInterface<TFileEnd> {};

TEST_P(MappedFileEnds, GiveTheListThatTheBytesParseTo) {
    const std::string bytes = EndingBeforePageBoundary(GetParam().BeforePage, GetParam().LastTexts);
    ASSERT_EQ((bytes.size() + GetParam().BeforePage) % PageSize(), 0U);
    const std::string path = folder_.File("big.dic");
    WriteBytes(path, bytes);

    TItemList mapped;
    LoadDictionaryFile(mapped, path);

    const TItemList parsed = ParseDictionaryFile(bytes, path);
    ASSERT_EQ(mapped.size(), parsed.size());
    EXPECT_EQ(mapped.ContiguousRecords(), parsed.ContiguousRecords());
    EXPECT_EQ(mapped[mapped.size() - 1], parsed[parsed.size() - 1]);
    EXPECT_EQ(mapped.FindMainWord("w59999e", 5), 59'999);
    EXPECT_EQ(mapped.FindMainWord("nothing", 5), -1);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// The list needs 65 bytes after the file's own: its padding and one 00 that a last text without its
// own may need. Where the last page has no room for them, they lie in memory after the mapping.
INSTANTIATE_TEST_SUITE_P(NextToAPageBoundary, MappedFileEnds,
                         ::testing::Values(TFileEnd{"WholeRecordsEndingAPage", 0, std::string(2, '\0')},
                                           TFileEnd{"WholeRecordsWith64BytesLeft", 64, std::string(2, '\0')},
                                           TFileEnd{"WholeRecordsWith65BytesLeft", 65, std::string(2, '\0')},
                                           TFileEnd{"StrayByteEndingAPage", 0, std::string("\0\0s", 3)},
                                           TFileEnd{"LastTextWithoutItsZeroEndingAPage", 0, std::string("\0ee", 3)},
                                           TFileEnd{"UnendedTextThenAnEmptyOneEndingAPage", 0, std::string("ff\0", 3)}),
                         [](const ::testing::TestParamInfo<TFileEnd>& info) { return std::string(info.param.Name); });

TEST_F(MappedLoadTest, EditsOfTheListLeaveTheFileAsItWas) {
    const std::string bytes = ManyRecords();
    const std::string path = folder_.File("big.dic");
    WriteBytes(path, bytes);
    TItemList items;
    LoadDictionaryFile(items, path);

    TItem same = items[0];
    same[kMainStemSlot] = "v0"; // as long as before: rewritten where the record lies
    items.Replace(0, same);
    items.Remove(1);

    EXPECT_EQ(items[0][kMainStemSlot], "v0");
    EXPECT_EQ(ReadBytes(path), bytes);
}

// A file that another program holds open for writing cannot be guarded: it is read, and what that
// program writes afterwards leaves the list as loaded.
TEST_F(MappedLoadTest, AFileOpenForWritingIsReadInstead) {
    const std::string bytes = ManyRecords();
    const std::string path = folder_.File("big.dic");
    WriteBytes(path, bytes);
    std::fstream writer(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(writer.is_open());
    TItemList items;
    LoadDictionaryFile(items, path);
    writer.seekp(7);
    writer << "X";
    writer.flush();
    ASSERT_NE(ReadBytes(path), bytes);
    EXPECT_EQ(items[0][kMainStemSlot], "w0");
    EXPECT_EQ(items.FindMainWord("w59999e", 5), 59'999);
}

using MappedLoadDeathTest = MappedLoadTest;

TEST_F(MappedLoadDeathTest, AFileCutShortUnderTheListEndsTheProcessWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = folder_.File("big.dic");
    WriteBytes(path, ManyRecords());
    EXPECT_EXIT(
        {
            TItemList items;
            LoadDictionaryFile(items, path);
            std::filesystem::resize_file(path, 100); // as another program would, through its own handle
            static_cast<void>(items.FindMainWord("nothing", 5));
        },
        ::testing::ExitedWithCode(kFaultStatus), "mapped: .*big\\.dic.* другая программа изменила его");
}

// A death test's child runs the test again from its beginning and ends without its destructors:
// its scratch folder is made in the test's own, which takes it along.
TEST(ScratchFolderDeathTest, OfADeathTestsChildIsMadeInTheTestsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TScratchFolder folder;
    EXPECT_EXIT(
        {
            WriteBytes(folder.File("left.dic"), "by the child");
            std::_Exit(kFaultStatus);
        },
        ::testing::ExitedWithCode(kFaultStatus), "");
    const std::set<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names.begin()->rfind("veltron-test-", 0), 0U) << *names.begin();
}

// Windows has no SIGBUS: a fault in a mapping is an exception there.
#ifndef _WIN32
TEST_F(MappedLoadDeathTest, OtherBusErrorsStillEndTheProcessAsBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::raise(SIGBUS), ::testing::KilledBySignal(SIGBUS), "");
}
#endif

} // namespace
} // namespace veltron::test
