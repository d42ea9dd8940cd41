// The platform layer's own promises, the same on every system: the portable reasons behind the
// systems' error codes, file names at the end of paths, reading a regular file, mapped memory.
#include "platform/cores.h"
#include "platform/folder.h"
#include "platform/input_file.h"
#include "platform/memory.h"
#include "platform/path.h"
#include "platform/system_error.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace veltron {
namespace {

struct TReasonCase {
    const char* Name;
    std::error_code Error;
    TErrorReason Reason;
};

class Reasons : public testing::TestWithParam<TReasonCase> {};

TEST_P(Reasons, AreTheSameWhateverTheCategory) {
    EXPECT_EQ(ReasonOf(GetParam().Error), GetParam().Reason) << GetParam().Error.message();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reasons,
    testing::Values(
        TReasonCase{"None", {}, TErrorReason::None},
        TReasonCase{"NotFound", std::make_error_code(std::errc::no_such_file_or_directory), TErrorReason::NotFound},
        TReasonCase{"AccessDenied", std::make_error_code(std::errc::permission_denied), TErrorReason::AccessDenied},
        TReasonCase{"NoSpace", std::make_error_code(std::errc::no_space_on_device), TErrorReason::NoSpace},
        TReasonCase{"FileTooLarge", std::make_error_code(std::errc::file_too_large), TErrorReason::FileTooLarge},
        TReasonCase{"IsAFolder", std::make_error_code(std::errc::is_a_directory), TErrorReason::IsAFolder},
        TReasonCase{"ReadOnlyFileSystem", std::make_error_code(std::errc::read_only_file_system),
                    TErrorReason::ReadOnly},
        TReasonCase{"LinkLoop", std::make_error_code(std::errc::too_many_symbolic_link_levels), TErrorReason::LinkLoop},
        TReasonCase{"Interrupted", std::make_error_code(std::errc::interrupted), TErrorReason::Interrupted},
        TReasonCase{"SomethingElse", std::make_error_code(std::errc::io_error), TErrorReason::Other},
        TReasonCase{"NoRegularFile", TFileProblem::NotARegularFile, TErrorReason::NotARegularFile},
        TReasonCase{"EmptyName", TFileProblem::EmptyName, TErrorReason::NameInvalid},
        TReasonCase{"DanglingLink", TFileProblem::DanglingLink, TErrorReason::DanglingLink},
        TReasonCase{"ReparsePoint", TFileProblem::ReparsePoint, TErrorReason::LinkNotFollowed},
        TReasonCase{"ReadOnlyFile", TFileProblem::ReadOnlyFile, TErrorReason::ReadOnly},
        TReasonCase{"FolderRefusesNewFile", TFileProblem::FolderRefusesNewFile, TErrorReason::FolderNotWritable}),
    [](const testing::TestParamInfo<TReasonCase>& info) { return std::string(info.param.Name); });

// The system's own code for a missing file comes with the same reason and the same words on
// every system, so that a reason line reads the same.
TEST(Reasons, OfTheSystemsOwnCodes) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "veltron-no-such-folder/x";
    std::error_code error;
    const TInputFile file = TInputFile::Open(missing.string(), error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReasonOf(error), TErrorReason::NotFound) << error.message();
    EXPECT_EQ(error.message(), "No such file or directory");
}

TEST(FileNameOf, IsWhatFollowsTheLastSeparator) {
    EXPECT_EQ(FileNameOf("work/list.dic"), "list.dic");
    EXPECT_EQ(FileNameOf("list.dic"), "list.dic");
    EXPECT_EQ(FileNameOf("work/"), "");
#ifdef _WIN32
    EXPECT_EQ(FileNameOf("C:\\work\\list.dic"), "list.dic");
    EXPECT_EQ(FileNameOf("C:list.dic"), "list.dic");
#else
    EXPECT_EQ(FileNameOf("a\\b"), "a\\b"); // a name of its own on POSIX
#endif
}

class InputFile : public testing::Test {
protected:
    void SetUp() override {
        std::random_device entropy;
        folder_ = std::filesystem::temp_directory_path() / ("veltron-platform-" + std::to_string(entropy()));
        std::filesystem::create_directory(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path folder_;
};

TEST_F(InputFile, ReadsEveryByteAsItIsAndAtAnyOffset) {
    const std::string bytes("line\r\nzero\0\x1A end", 17);
    std::error_code error;
    TInputFile file = TInputFile::Open(Write("bytes.dic", bytes), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(file.Size(), bytes.size());
    std::string read(64, '\0');
    EXPECT_EQ(file.ReadAt(read.data(), read.size(), 6, error), bytes.size() - 6);
    EXPECT_EQ(read.substr(0, bytes.size() - 6), bytes.substr(6));
    EXPECT_EQ(file.ReadAt(read.data(), read.size(), bytes.size(), error), 0U);
    EXPECT_FALSE(error);

    TInputFile again = TInputFile::Open(folder_.string() + "/bytes.dic", error);
    std::string whole;
    for (std::size_t count = 1; count != 0;) {
        count = again.Read(read.data(), 5, error);
        ASSERT_FALSE(error);
        whole.append(read.data(), count);
    }
    EXPECT_EQ(whole, bytes);
}

TEST_F(InputFile, RefusesAFolder) {
    std::error_code error;
    const TInputFile file = TInputFile::Open(folder_.string(), error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReasonOf(error), TErrorReason::IsAFolder);
}

// Renaming keeps the bytes and never replaces a file; removing and renaming a missing file fail.
TEST_F(InputFile, RenamesAndRemovesFilesNeverOverAnother) {
    const std::string first = Write("take.tem", "first");
    const std::string second = Write("take2.tem", "second");
    const std::string renamed = (folder_ / "grab.tem").string();
    std::error_code error;
    RenameFile(first, second, error);
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_TRUE(std::filesystem::exists(first));

    error.clear();
    RenameFile(first, renamed, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(std::filesystem::exists(first));
    {
        // Closed before the removal: Windows does not delete a file that is open.
        std::ifstream in(renamed, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");
    }

    RemoveFile(renamed, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(std::filesystem::exists(renamed));
    RemoveFile(renamed, error);
    EXPECT_EQ(ReasonOf(error), TErrorReason::NotFound);
    error.clear();
    RenameFile(renamed, first, error);
    EXPECT_EQ(ReasonOf(error), TErrorReason::NotFound);
}

TEST(MappedMemory, IsZeroedAndWritable) {
    constexpr std::size_t kBytes = 3 * kMappedGranule + 5;
    auto* memory = static_cast<char*>(MapMemory(kBytes));
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(std::all_of(memory, memory + kBytes, [](char c) { return c == 0; }));
    memory[0] = 'a';
    memory[kBytes - 1] = 'z';
    UnmapMemory(memory, kBytes);
}

TEST(Cores, AtLeastOneIsUsable) {
    EXPECT_GE(UsableCoreCount(), 1U);
}

} // namespace
} // namespace veltron
