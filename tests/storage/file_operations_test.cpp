// The four file operations on real files, and saves whose writing fails part of the way.
#include "core/codepage.h"
#include "platform/save_steps.h"
#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/internal/save_seams.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "tests/storage/storage_test_support.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace veltron {
namespace {

using test::Hex;
using test::ReadBytes;
using test::WriteBytes;
using testing::HasSubstr;

using test::Caught;
using Kind = TStorageErrorKind;
using Reason = TErrorReason;

TCommand SomeCommand() {
    TCommand command;
    command.Verbs = {Cp1251("взять"), Cp1251("открыть")};
    TTemplate tmpl;
    tmpl.Elements = {{kObjectElement, Cp1251("ВП")}};
    command.Templates = {tmpl, tmpl, tmpl};
    return command;
}

TItem SomeItem(const char* stem) {
    TItem item;
    item[kMainStemSlot] = Cp1251(stem);
    item[8] = Cp1251("а");
    return item;
}

TItemList SomeItems(std::size_t count) {
    TItemList list;
    for (std::size_t i = 0; i < count; ++i) {
        list.Add(SomeItem("книг"));
    }
    return list;
}

class FileOperations : public testing::Test {
protected:
    test::TScratchFolder folder;
};

TEST_F(FileOperations, TemplateFileSavedWithForcedExtensionLoadsBack) {
    const TCommand saved = SomeCommand();
    SaveTemplateFile(saved, folder.File("list.txt"));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"list.tem"});

    TCommand loaded;
    loaded.Verbs = {"old"};
    LoadTemplateFile(loaded, folder.File("list.tem"));
    EXPECT_EQ(loaded.Verbs, saved.Verbs);
    EXPECT_EQ(loaded.Templates, saved.Templates);

    SaveTemplateFile(loaded, folder.File("again"));
    EXPECT_EQ(ReadBytes(folder.File("again.tem")), ReadBytes(folder.File("list.tem")));
}

TEST_F(FileOperations, TemplateLoadReplacesVerbsAndEveryTemplate) {
    WriteBytes(folder.File("two.txt"), Hex("E0 0D 0A 00 02 00 00 00 01 01 E1 00 00 00"));
    TCommand command = SomeCommand();
    LoadTemplateFile(command, folder.File("two.txt")); // any extension is read
    EXPECT_EQ(command.Verbs, std::vector<std::string>{Hex("E0")});
    ASSERT_EQ(command.Templates.size(), 2U);
    EXPECT_TRUE(command.Templates[0].Elements.empty());
    EXPECT_EQ(command.Templates[1].Elements, (std::vector<TElement>{{kConstantElement, Hex("E1")}}));
}

TEST_F(FileOperations, DictionarySavedWithForcedExtensionLoadsBack) {
    const TItemList saved = SomeItems(3);
    SaveDictionaryFile(saved, folder.File("objects.txt"));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"objects.dic"});

    TItemList loaded = SomeItems(5);
    LoadDictionaryFile(loaded, folder.File("objects.dic"));
    EXPECT_EQ(loaded.ToVector(), saved.ToVector());

    SaveDictionaryFile(loaded, folder.File("again.dic"));
    EXPECT_EQ(ReadBytes(folder.File("again.dic")), ReadBytes(folder.File("objects.dic")));
}

// The steps of the saves, one entry for each run of writes.
std::vector<TSaveStep>& StepsTaken() {
    static std::vector<TSaveStep> steps;
    return steps;
}

void RecordStep(TSaveStep step) {
    std::vector<TSaveStep>& steps = StepsTaken();
    if (step != TSaveStep::Write || steps.empty() || steps.back() != TSaveStep::Write) {
        steps.push_back(step);
    }
}

// Each save writes the new file whole and makes its bytes durable before it takes the old one's
// place, and then makes that durable too, so that a crash at any moment leaves one file or the
// other, complete.
TEST_F(FileOperations, SavesWriteFlushRenameThenFlushTheFolder) {
#ifdef _WIN32
    const std::vector<TSaveStep> expected = {TSaveStep::Write, TSaveStep::FlushFile, TSaveStep::Rename};
#else
    const std::vector<TSaveStep> expected = {TSaveStep::Write, TSaveStep::FlushFile, TSaveStep::Rename,
                                             TSaveStep::FlushFolder};
#endif
    const std::vector<std::function<void()>> saves = {
        [this] { SaveTemplateFile(SomeCommand(), folder.File("take.tem")); },
        [this] { SaveDictionaryFile(SomeItems(3), folder.File("objects.dic")); },
        [this] { SaveTemplateFile(SomeCommand(), folder.File("take.tem")); }, // over the file saved before
    };
    for (std::size_t i = 0; i < saves.size(); ++i) {
        StepsTaken().clear();
        RecordSaveSteps(RecordStep);
        saves[i]();
        RecordSaveSteps(nullptr);
        EXPECT_EQ(StepsTaken(), expected) << "save " << i;
    }
}

TEST_F(FileOperations, EmptyAndOneByteDictionaryFilesEmptyTheList) {
    for (const std::string& bytes : {std::string(), Hex("41")}) {
        WriteBytes(folder.File("tiny.dic"), bytes);
        TItemList items = SomeItems(5);
        LoadDictionaryFile(items, folder.File("tiny.dic"));
        EXPECT_TRUE(items.empty());
    }
}

TEST_F(FileOperations, MissingFileCannotBeOpenedAndNothingChanges) {
    const std::string path = folder.File("missing.tem");
    TCommand command = SomeCommand();
    const test::TCaught templateError = Caught([&] { LoadTemplateFile(command, path); });
    EXPECT_EQ(templateError.FirstLine(), "Cannot open file " + path);
    EXPECT_EQ(templateError.Kind, Kind::CannotOpen);
    EXPECT_EQ(templateError.Reason, Reason::NotFound);
    EXPECT_THAT(templateError.Text, HasSubstr("\n")) << "the system's words on a second line";
    EXPECT_EQ(command.Verbs, SomeCommand().Verbs);
    EXPECT_EQ(command.Templates, SomeCommand().Templates);

    TItemList items = SomeItems(2);
    const test::TCaught dictionaryError = Caught([&] { LoadDictionaryFile(items, path); });
    EXPECT_EQ(dictionaryError.FirstLine(), "Cannot open file " + path);
    EXPECT_EQ(dictionaryError.Reason, Reason::NotFound);
    EXPECT_EQ(items.size(), 2U);
}

TEST_F(FileOperations, FolderCannotBeOpened) {
    TCommand command;
    const std::string path = test::Utf8(folder.Path());
    const test::TCaught error = Caught([&] { LoadTemplateFile(command, path); });
    EXPECT_EQ(error.FirstLine(), "Cannot open file " + path);
    EXPECT_EQ(error.Kind, Kind::CannotOpen);
    EXPECT_EQ(error.Reason, Reason::IsAFolder);
}

// What opens as something other than a file on a disk: a named pipe or a device on POSIX, a device
// name in any folder on Windows.
std::vector<std::string> NoRegularFiles(const test::TScratchFolder& folder) {
#ifdef _WIN32
    return {"NUL", folder.File("con.dic"), folder.File("COM1"), "\\\\.\\NUL"};
#else
    const std::string pipe = folder.File("pipe.dic");
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        ADD_FAILURE() << "cannot make a named pipe";
    }
    return {pipe, "/dev/null"};
#endif
}

// Opening a named pipe or a device must neither wait for a writer nor read forever.
TEST_F(FileOperations, NoRegularFileIsOpened) {
    for (const std::string& path : NoRegularFiles(folder)) {
        TItemList items = SomeItems(1);
        const test::TCaught error = Caught([&] { LoadDictionaryFile(items, path); });
        EXPECT_EQ(error.FirstLine(), "Cannot open file " + path);
        EXPECT_EQ(error.Kind, Kind::CannotOpen) << path;
        EXPECT_EQ(error.Reason, Reason::NotARegularFile) << path;
        EXPECT_EQ(items.size(), 1U);
    }
}

TEST_F(FileOperations, FileInAMissingFolderCannotBeCreated) {
    const std::string path = folder.File("no-such-folder/list.txt");
    const std::string forced = folder.File("no-such-folder/list.tem");
    const test::TCaught templateError = Caught([&] { SaveTemplateFile(SomeCommand(), path); });
    EXPECT_EQ(templateError.FirstLine(), "Cannot create file " + forced);
    EXPECT_EQ(templateError.Kind, Kind::CannotCreate);
    EXPECT_EQ(templateError.Reason, Reason::NotFound);
    EXPECT_EQ(Caught([&] { SaveDictionaryFile(SomeItems(1), folder.File("no-such-folder/o.txt")); }).FirstLine(),
              "Cannot create file " + folder.File("no-such-folder/o.dic"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileOperations, FolderInTheWayCannotBeCreated) {
    std::filesystem::create_directory(folder.Path() / "taken.tem");
    const test::TCaught error = Caught([&] { SaveTemplateFile(SomeCommand(), folder.File("taken")); });
    EXPECT_EQ(error.FirstLine(), "Cannot create file " + folder.File("taken.tem"));
    EXPECT_EQ(error.Kind, Kind::CannotCreate);
    EXPECT_EQ(error.Reason, Reason::IsAFolder);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"taken.tem"});
}

TEST_F(FileOperations, DamagedTemplateFileChangesNothing) {
    const TCommand original = SomeCommand();
    const std::string valid = SerializeTemplateFile({"a", "b"}, {TTemplate{}, TTemplate{}});
    WriteBytes(folder.File("cut.tem"), valid.substr(0, valid.size() - 1));
    TCommand command = original;
    const test::TCaught error = Caught([&] { LoadTemplateFile(command, folder.File("cut.tem")); });
    EXPECT_EQ(error.Kind, Kind::Damaged);
    EXPECT_THAT(error.Text, HasSubstr("Файл \"" + folder.File("cut.tem") + "\" повреждён"));
    EXPECT_THAT(error.Text, HasSubstr("шаблона №1 (шаблонов в файле: 2)"));
    EXPECT_EQ(command.Verbs, original.Verbs);
    EXPECT_EQ(command.Templates, original.Templates);
}

TEST_F(FileOperations, DamagedDictionaryFileChangesNothing) {
    WriteBytes(folder.File("cut.dic"), SerializeDictionaryFile(SomeItems(3)).substr(0, 30));
    TItemList items = SomeItems(5);
    const test::TCaught error = Caught([&] { LoadDictionaryFile(items, folder.File("cut.dic")); });
    EXPECT_EQ(error.Kind, Kind::Damaged);
    EXPECT_THAT(error.Text, HasSubstr("Файл \"" + folder.File("cut.dic") + "\" повреждён"));
    EXPECT_THAT(error.Text, HasSubstr("объекта №1"));
    EXPECT_EQ(items.ToVector(), SomeItems(5).ToVector());
}

TEST_F(FileOperations, RefusedSaveTouchesNoFile) {
    WriteBytes(folder.File("full.tem"), "old");
    TCommand command;
    command.Templates.resize(kMaxTemplates + 1);
    const test::TCaught error = Caught([&] { SaveTemplateFile(command, folder.File("full.tem")); });
    EXPECT_EQ(error.Kind, Kind::NotSaveable);
    EXPECT_THAT(error.Text, HasSubstr("255"));
    EXPECT_EQ(ReadBytes(folder.File("full.tem")), "old");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"full.tem"});
}

// Names in Cyrillic, in UTF-8 as the file operations take them, on every system.
TEST_F(FileOperations, CyrillicNamesSaveAndLoad) {
    std::filesystem::create_directory(test::FromUtf8(folder.File("папка")));
    const std::string path = folder.File("папка/словарь");
    SaveDictionaryFile(SomeItems(2), path + ".txt");
    TItemList loaded;
    LoadDictionaryFile(loaded, path + ".dic");
    EXPECT_EQ(loaded.ToVector(), SomeItems(2).ToVector());
    SaveTemplateFile(SomeCommand(), path);
    TCommand command;
    LoadTemplateFile(command, path + ".tem");
    EXPECT_EQ(command.Verbs, SomeCommand().Verbs);
}

// The path in a message is the path as it was given, separators and all.
TEST_F(FileOperations, MessagesShowThePathAsGiven) {
#ifdef _WIN32
    const std::string given = test::Utf8(folder.Path()) + "\\нет/\\список";
#else
    const std::string given = test::Utf8(folder.Path()) + "//нет/./список";
#endif
    EXPECT_EQ(Caught([&] { SaveTemplateFile(SomeCommand(), given); }).FirstLine(),
              "Cannot create file " + given + ".tem");
    TCommand command;
    EXPECT_EQ(Caught([&] { LoadTemplateFile(command, given); }).FirstLine(), "Cannot open file " + given);
}

#ifndef _WIN32
TEST_F(FileOperations, SaveKeepsThePermissionsOfTheFileItReplaces) {
    const std::string path = folder.File("shared.dic");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SaveDictionaryFile(SomeItems(1), path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(ReadBytes(path), SerializeDictionaryFile(SomeItems(1)));
}

TEST_F(FileOperations, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
    std::filesystem::create_directory(folder.Path() / "real");
    WriteBytes(folder.File("real/list.tem"), "old");
    std::filesystem::create_symlink("real/list.tem", folder.Path() / "link.tem");
    SaveTemplateFile(SomeCommand(), folder.File("link.tem"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.tem"));
    EXPECT_EQ(ReadBytes(folder.File("real/list.tem")),
              SerializeTemplateFile(SomeCommand().Verbs, SomeCommand().Templates));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.tem", "real"}));
}
#endif

// ---- Paths that leave no file name -------------------------------------------------------------------

struct TEmptyNameCase {
    const char* Path;
    const char* Forced;
};

class EmptyFileName : public testing::TestWithParam<TEmptyNameCase> {};

TEST_P(EmptyFileName, IsRefusedBeforeTheExtensionMakesAHiddenFile) {
    const test::TCaught error = Caught([] { SavePath(GetParam().Path, ".dic"); });
    EXPECT_EQ(error.Text, std::string("Cannot create file ") + GetParam().Forced + "\nThe file name is empty");
    EXPECT_EQ(error.Kind, Kind::CannotCreate);
    EXPECT_EQ(error.Reason, Reason::NameInvalid);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyFileName,
                         testing::Values(TEmptyNameCase{"", ".dic"}, TEmptyNameCase{"/", "/.dic"},
                                         TEmptyNameCase{"work/", "work/.dic"}, TEmptyNameCase{".", ".dic"},
                                         TEmptyNameCase{"work/.", "work/.dic"},
                                         TEmptyNameCase{"work/.old", "work/.dic"}, TEmptyNameCase{"..", ".dic"},
                                         TEmptyNameCase{"work/..", "work/.dic"}));

#ifdef _WIN32
// Where "\\" and a drive's ":" end a folder too.
INSTANTIATE_TEST_SUITE_P(WindowsSeparators, EmptyFileName,
                         testing::Values(TEmptyNameCase{"work\\", "work\\.dic"}, TEmptyNameCase{"C:", "C:.dic"},
                                         TEmptyNameCase{"C:\\", "C:\\.dic"},
                                         TEmptyNameCase{"\\\\server\\share\\.old", "\\\\server\\share\\.dic"}));
#endif

TEST(EmptyFileName, ANameBeforeTheExtensionIsKept) {
    EXPECT_EQ(SavePath("work/x", ".dic"), "work/x.dic");
    EXPECT_EQ(SavePath("work/.x.old", ".tem"), "work/.x.tem");
    EXPECT_EQ(SavePath("C:\\work.old\\notes", ".tem"), "C:\\work.old\\notes.tem");
}

TEST(EmptyFileName, BothSavesRefuseItAndWriteNothing) {
    const test::TScratchFolder folder;
    const std::string path = test::Utf8(folder.Path()) + "/";
    EXPECT_EQ(Caught([&] { SaveDictionaryFile(SomeItems(1), path); }).Text,
              "Cannot create file " + path + ".dic\nThe file name is empty");
    TCommand command;
    command.Verbs = {"take"};
    EXPECT_EQ(Caught([&] { SaveTemplateFile(command, path); }).Text,
              "Cannot create file " + path + ".tem\nThe file name is empty");
    EXPECT_TRUE(folder.Names().empty());
}

// Passes the first bytes on to the real file and then fails, like a disk that fills up; or fails
// at the flush or the close.
class TFailingSink final : public test::TForwardingSink {
public:
    enum class TFailAt { Write, Flush, Close };

    TFailingSink(std::unique_ptr<TOutputSink> inner, TFailAt failAt, std::size_t bytesBeforeFailure)
        : TForwardingSink(std::move(inner)), failAt_(failAt), budget_(bytesBeforeFailure) {}

    std::error_code Write(std::string_view bytes) override {
        if (failAt_ != TFailAt::Write || written_ + bytes.size() <= budget_) {
            written_ += bytes.size();
            return TForwardingSink::Write(bytes);
        }
        if (const std::error_code error = TForwardingSink::Write(bytes.substr(0, budget_ - written_))) {
            return error;
        }
        written_ = budget_;
        return std::make_error_code(std::errc::no_space_on_device);
    }
    std::error_code Flush() override {
        const std::error_code error = TForwardingSink::Flush();
        return failAt_ == TFailAt::Flush ? std::make_error_code(std::errc::io_error) : error;
    }
    std::error_code Close() override {
        const std::error_code error = TForwardingSink::Close();
        return failAt_ == TFailAt::Close ? std::make_error_code(std::errc::no_space_on_device) : error;
    }

private:
    TFailAt failAt_;
    std::size_t budget_;
    std::size_t written_ = 0;
};

struct TFailureCase {
    const char* Name;
    TFailingSink::TFailAt FailAt;
    std::size_t BytesBeforeFailure;
    TErrorReason Reason;
};

TReplaceOptions FailingOptions(const TFailureCase& c) {
    TReplaceOptions options;
    options.WrapSink = [c](std::unique_ptr<TOutputSink> fileSink) -> std::unique_ptr<TOutputSink> {
        return std::make_unique<TFailingSink>(std::move(fileSink), c.FailAt, c.BytesBeforeFailure);
    };
    return options;
}

class FailedSave : public testing::TestWithParam<TFailureCase> {
protected:
    test::TScratchFolder folder;
};

TEST_P(FailedSave, LeavesTheOldFileExactlyAsItWasAndNoTemporaryFile) {
    const TFailureCase& c = GetParam();
    const std::string path = folder.File("list.tem");
    const std::string oldBytes = SerializeTemplateFile({"old"}, {});
    WriteBytes(path, oldBytes);
    const test::TCaught error = Caught([&] { SaveTemplateFileWith(SomeCommand(), path, FailingOptions(c)); });
    EXPECT_EQ(error.FirstLine(), "Stream write error");
    EXPECT_EQ(error.Kind, Kind::CannotWrite);
    EXPECT_EQ(error.Reason, c.Reason);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"list.tem"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    testing::Values(TFailureCase{"NothingWritten", TFailingSink::TFailAt::Write, 0, Reason::NoSpace},
                    TFailureCase{"PartWritten", TFailingSink::TFailAt::Write, 10, Reason::NoSpace},
                    TFailureCase{"AllButTheLastByte", TFailingSink::TFailAt::Write, 38, Reason::NoSpace},
                    TFailureCase{"FlushFails", TFailingSink::TFailAt::Flush, 0, Reason::Other},
                    TFailureCase{"CloseFails", TFailingSink::TFailAt::Close, 0, Reason::NoSpace}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.Name); });

TEST_P(FailedSave, OfALargeDictionaryWrittenInPiecesLeavesTheOldFile) {
    TFailureCase c = GetParam();
    c.BytesBeforeFailure *= 50'000; // up to 1.9 MB of the 2.3 MB file, written in pieces of 1 MB
    const std::string path = folder.File("big.dic");
    WriteBytes(path, "old");
    TItemList items = SomeItems(120'000);
    EXPECT_EQ(Caught([&] { SaveDictionaryFileWith(items, path, FailingOptions(c)); }).Kind, Kind::CannotWrite);
    EXPECT_TRUE(ReadBytes(path) == "old");
    items.Replace(0, SomeItem("табурет")); // the records are now gathered in list order, piece by piece
    EXPECT_EQ(Caught([&] { SaveDictionaryFileWith(items, path, FailingOptions(c)); }).Kind, Kind::CannotWrite);
    EXPECT_TRUE(ReadBytes(path) == "old");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"big.dic"});
}

// After edits the records no longer lie in list order; the save puts them back in order.
TEST_F(FileOperations, EditedLargeDictionaryIsSavedInListOrder) {
    TItemList items = SomeItems(200'000);
    items.Replace(150'000, SomeItem("табурет"));
    items.Replace(3, SomeItem("шкафчик"));
    items.Remove(100'000);
    ASSERT_FALSE(items.ContiguousRecords());
    std::string expected;
    for (const TItem& item : items.ToVector()) {
        WriteItem(expected, item);
    }
    SaveDictionaryFile(items, folder.File("edited.dic"));
    EXPECT_TRUE(ReadBytes(folder.File("edited.dic")) == expected);
    EXPECT_TRUE(SerializeDictionaryFile(items) == expected);
}

TEST_F(FileOperations, LargeDictionaryWrittenInPiecesEqualsItsImage) {
    const TItemList items = SomeItems(200'000);
    SaveDictionaryFile(items, folder.File("big.dic"));
    EXPECT_TRUE(ReadBytes(folder.File("big.dic")) == SerializeDictionaryFile(items));
}

TEST_F(FileOperations, FailedFirstSaveLeavesNoFileAtAll) {
    TReplaceOptions options;
    options.WrapSink = [](std::unique_ptr<TOutputSink> fileSink) -> std::unique_ptr<TOutputSink> {
        return std::make_unique<TFailingSink>(std::move(fileSink), TFailingSink::TFailAt::Write, 3);
    };
    EXPECT_EQ(Caught([&] { ReplaceFile(folder.File("new.dic"), "0123456789", options); }).Kind, Kind::CannotWrite);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileOperations, SuccessfulReplaceLeavesOnlyTheNewFile) {
    WriteBytes(folder.File("list.dic"), "old");
    ReplaceFile(folder.File("list.dic"), std::string("new\0bytes", 9), {.Sync = false, .WrapSink = {}});
    EXPECT_EQ(ReadBytes(folder.File("list.dic")), std::string("new\0bytes", 9));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"list.dic"});
}

} // namespace
} // namespace veltron
