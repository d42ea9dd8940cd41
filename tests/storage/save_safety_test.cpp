// Saves that cannot be turned against their user, on POSIX: planted links, targets that are no
// regular file, the temporary file's mode while it is written, a save ended by a signal or beyond
// the file size limit, and the owner and group of the replaced file.
#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/internal/save_seams.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "tests/storage/storage_test_support.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltron {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4322;
constexpr const char* kNeedsRoot = "needs root: files and links owned by another user are made with chown/lchown";

using test::Caught;

TItemList SomeItems(std::size_t count) {
    TItemList list;
    TItem item;
    item[kMainStemSlot] = "book";
    item[8] = "a";
    for (std::size_t i = 0; i < count; ++i) {
        list.Add(item);
    }
    return list;
}

const std::string& NewBytes() {
    static const std::string bytes = SerializeDictionaryFile(SomeItems(2));
    return bytes;
}

struct stat LinkInfo(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

mode_t ModeOf(const std::string& path) {
    return LinkInfo(path).st_mode & 07777;
}

// What a folder holds and what kind each entry is, to show that a refused save touched nothing.
std::map<std::string, mode_t> Entries(const fs::path& folder) {
    std::map<std::string, mode_t> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        entries[entry.path().filename().string()] = LinkInfo(entry.path().string()).st_mode & S_IFMT;
    }
    return entries;
}

// ---- Links planted in a folder that every user may write to --------------------------------------

struct TPlantedLinkCase {
    const char* Name;
    mode_t SharedFolderMode;
    uid_t SharedFolderOwner;
    uid_t LinkOwner;
    bool LinksTheFolder; // shared/sub -> ../private instead of shared/report.dic -> ../private/secret.dic
    bool Followed;
};

class PlantedLink : public testing::TestWithParam<TPlantedLinkCase> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << kNeedsRoot;
        }
        fs::create_directory(folder.Path() / "private");
        WriteBytes(folder.File("private/secret.dic"), "secret");
        fs::create_directory(folder.Path() / "shared");
        const std::string shared = folder.File("shared");
        ASSERT_EQ(::chown(shared.c_str(), GetParam().SharedFolderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), GetParam().SharedFolderMode), 0);
    }

    test::TScratchFolder folder;
};

TEST_P(PlantedLink, IsFollowedOnlyWhereTheKernelsRuleWould) {
    const TPlantedLinkCase& c = GetParam();
    const std::string link = c.LinksTheFolder ? folder.File("shared/sub") : folder.File("shared/report.dic");
    fs::create_symlink(c.LinksTheFolder ? "../private" : "../private/secret.dic", link);
    ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, 0), 0);
    const std::string target = c.LinksTheFolder ? folder.File("shared/sub/secret.dic") : link;

    const test::TCaught error = Caught([&] { SaveDictionaryFile(SomeItems(2), target); });

    if (c.Followed) {
        EXPECT_EQ(error.Kind, std::nullopt) << error.Text;
        EXPECT_TRUE(ReadBytes(folder.File("private/secret.dic")) == NewBytes());
    } else {
        EXPECT_EQ(error.Text, "Cannot create file " + target +
                                  "\nThe symbolic link belongs to another user in a folder that all users may write "
                                  "to; it is not followed");
        EXPECT_EQ(error.Kind, TStorageErrorKind::CannotCreate);
        EXPECT_EQ(error.Reason, TErrorReason::LinkNotFollowed);
        EXPECT_EQ(ReadBytes(folder.File("private/secret.dic")), "secret");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Entries(folder.Path() / "private"), (std::map<std::string, mode_t>{{"secret.dic", S_IFREG}}));
    EXPECT_EQ(Entries(folder.Path() / "shared").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLink,
    testing::Values(TPlantedLinkCase{"AnotherUsersLinkInASharedFolder", 01777, 0, kOtherUser, false, false},
                    TPlantedLinkCase{"AnotherUsersFolderLinkInASharedFolder", 01777, 0, kOtherUser, true, false},
                    TPlantedLinkCase{"TheSaversOwnLink", 01777, 0, 0, false, true},
                    TPlantedLinkCase{"TheFolderOwnersLink", 01777, kOtherUser, kOtherUser, false, true},
                    TPlantedLinkCase{"StickyFolderOnlyItsOwnerWrites", 01755, 0, kOtherUser, false, true},
                    TPlantedLinkCase{"WritableByAllButNotSticky", 0777, 0, kOtherUser, false, true}),
    [](const testing::TestParamInfo<TPlantedLinkCase>& info) { return std::string(info.param.Name); });

// ---- Targets that are not a regular file -----------------------------------------------------------

struct TSpecialTargetCase {
    const char* Name;
    // Makes target.dic (and whatever it points to) in the folder; false when this machine cannot.
    bool (*Make)(const test::TScratchFolder& folder);
    TErrorReason Reason;
};

bool MakePipe(const test::TScratchFolder& folder, const char* name) {
    return ::mkfifo(folder.File(name).c_str(), 0600) == 0;
}

bool MakeDevice(const test::TScratchFolder& folder, const char* name) {
    // The same kind of device as /dev/null, made in the scratch folder so that a save that wrongly
    // replaces it can do no harm.
    return ::mknod(folder.File(name).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool Link(const test::TScratchFolder& folder, const char* to, const char* name) {
    fs::create_symlink(to, folder.Path() / name);
    return true;
}

class SpecialTarget : public testing::TestWithParam<TSpecialTargetCase> {
protected:
    test::TScratchFolder folder;
};

TEST_P(SpecialTarget, IsRefusedAndLeftAsItWasWhileANewNameStillSaves) {
    if (!GetParam().Make(folder)) {
        GTEST_SKIP() << "this machine cannot make the target (mknod needs root)";
    }
    const auto before = Entries(folder.Path());
    const std::string target = folder.File("target.dic");
    const test::TCaught error = Caught([&] { SaveDictionaryFile(SomeItems(2), target); });
    EXPECT_EQ(error.FirstLine(), "Cannot create file " + target);
    EXPECT_EQ(error.Kind, TStorageErrorKind::CannotCreate);
    EXPECT_EQ(error.Reason, GetParam().Reason);
    EXPECT_EQ(Entries(folder.Path()), before);

    SaveDictionaryFile(SomeItems(2), folder.File("other.dic"));
    EXPECT_TRUE(ReadBytes(folder.File("other.dic")) == NewBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialTarget,
    testing::Values(
        TSpecialTargetCase{"NamedPipe", [](const auto& f) { return MakePipe(f, "target.dic"); },
                           TErrorReason::NotARegularFile},
        TSpecialTargetCase{"LinkToANamedPipe",
                           [](const auto& f) { return MakePipe(f, "pipe") && Link(f, "pipe", "target.dic"); },
                           TErrorReason::NotARegularFile},
        TSpecialTargetCase{"Device", [](const auto& f) { return MakeDevice(f, "target.dic"); },
                           TErrorReason::NotARegularFile},
        TSpecialTargetCase{"LinkToADevice",
                           [](const auto& f) { return MakeDevice(f, "null") && Link(f, "null", "target.dic"); },
                           TErrorReason::NotARegularFile},
        TSpecialTargetCase{"LinkToAFolder",
                           [](const auto& f) {
                               fs::create_directory(f.Path() / "sub");
                               return Link(f, "sub", "target.dic");
                           },
                           TErrorReason::IsAFolder},
        TSpecialTargetCase{"DanglingLink", [](const auto& f) { return Link(f, "missing.dic", "target.dic"); },
                           TErrorReason::DanglingLink},
        TSpecialTargetCase{"LinkIntoAMissingFolder",
                           [](const auto& f) { return Link(f, "nowhere/missing.dic", "target.dic"); },
                           TErrorReason::DanglingLink},
        TSpecialTargetCase{
            "LinkToADanglingLink",
            [](const auto& f) { return Link(f, "missing.dic", "dangling") && Link(f, "dangling", "target.dic"); },
            TErrorReason::DanglingLink},
        TSpecialTargetCase{
            "LinkLoop", [](const auto& f) { return Link(f, "b.dic", "target.dic") && Link(f, "target.dic", "b.dic"); },
            TErrorReason::LinkLoop},
        TSpecialTargetCase{"LinkToItself", [](const auto& f) { return Link(f, "target.dic", "target.dic"); },
                           TErrorReason::LinkLoop}),
    [](const testing::TestParamInfo<TSpecialTargetCase>& info) { return std::string(info.param.Name); });

// A chain of links to a regular file, relative and absolute, replaces that file and keeps the links.
TEST(SaveThroughLinks, AChainOfLinksReplacesTheFileAtItsEnd) {
    const test::TScratchFolder folder;
    fs::create_directories(folder.Path() / "a/b");
    WriteBytes(folder.File("a/b/real.dic"), "old");
    fs::create_symlink(folder.Path() / "a/b/real.dic", folder.Path() / "a/absolute");
    fs::create_directory_symlink("a", folder.Path() / "dir");
    fs::create_symlink("dir/absolute", folder.Path() / "first.dic");
    SaveDictionaryFile(SomeItems(2), folder.File("first.dic"));
    EXPECT_TRUE(ReadBytes(folder.File("a/b/real.dic")) == NewBytes());
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "first.dic"));
    EXPECT_EQ(Entries(folder.Path() / "a/b"), (std::map<std::string, mode_t>{{"real.dic", S_IFREG}}));
}

// ---- The temporary file's mode while it is written ---------------------------------------------------

// Records the mode of the save's temporary file whenever bytes go to it.
class TModeWatchingSink final : public test::TForwardingSink {
public:
    TModeWatchingSink(std::unique_ptr<TOutputSink> inner, fs::path folder, std::vector<mode_t>& modes)
        : TForwardingSink(std::move(inner)), folder_(std::move(folder)), modes_(modes) {}

    std::error_code Write(std::string_view bytes) override {
        const std::error_code error = TForwardingSink::Write(bytes);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with(".veltron-")) {
                modes_.push_back(ModeOf(entry.path().string()));
            }
        }
        return error;
    }

private:
    fs::path folder_;
    std::vector<mode_t>& modes_;
};

class TUmask {
public:
    explicit TUmask(mode_t mask) : previous_(::umask(mask)) {}
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;
    TUmask(TUmask&&) = delete;
    TUmask& operator=(TUmask&&) = delete;
    ~TUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

struct TModeCase {
    const char* Name;
    std::optional<mode_t> ReplacedMode; // none: a new file
    mode_t Umask;
    mode_t FinalMode;
};

class TemporaryFileMode : public testing::TestWithParam<TModeCase> {
protected:
    test::TScratchFolder folder;
};

TEST_P(TemporaryFileMode, IsPrivateWhileWrittenAndWidenedOnlyAfterwards) {
    const TModeCase& c = GetParam();
    const TUmask umask(c.Umask);
    const std::string path = folder.File("list.dic");
    if (c.ReplacedMode) {
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), *c.ReplacedMode), 0);
    }
    std::vector<mode_t> modes;
    TReplaceOptions options;
    options.WrapSink = [&](std::unique_ptr<TOutputSink> fileSink) -> std::unique_ptr<TOutputSink> {
        return std::make_unique<TModeWatchingSink>(std::move(fileSink), folder.Path(), modes);
    };
    // An edited large list is written in several pieces.
    TItemList items = SomeItems(100'000);
    items.Remove(5);
    SaveDictionaryFileWith(items, path, options);

    EXPECT_GT(modes.size(), 1U);
    EXPECT_THAT(modes, testing::Each(0600U));
    EXPECT_EQ(ModeOf(path), c.FinalMode);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"list.dic"});
}

INSTANTIATE_TEST_SUITE_P(Cases, TemporaryFileMode,
                         testing::Values(TModeCase{"ReplacesAFileReadableByAll", 0644, 022, 0644},
                                         TModeCase{"ReplacesAGroupFile", 0660, 077, 0660},
                                         TModeCase{"ReplacesAPrivateFile", 0600, 0, 0600},
                                         TModeCase{"NewFileUnderUmask022", std::nullopt, 022, 0644},
                                         TModeCase{"NewFileUnderUmask077", std::nullopt, 077, 0600}),
                         [](const testing::TestParamInfo<TModeCase>& info) { return std::string(info.param.Name); });

// ---- Owner and group of the replaced file --------------------------------------------------------------

TEST(SaveAsRoot, KeepsTheOwnerGroupAndModeOfTheReplacedFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << kNeedsRoot;
    }
    const test::TScratchFolder folder;
    const std::string path = folder.File("theirs.dic");
    WriteBytes(path, "old");
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SaveDictionaryFile(SomeItems(2), path);
    const struct stat info = LinkInfo(path);
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_TRUE(ReadBytes(path) == NewBytes());
}

// ---- A writable file in a read-only folder ---------------------------------------------------------------

// A save writes a new file beside the old one, so a folder that takes no new file refuses it even
// over a writable file: the reason given is the folder, and the file stays as it was. Root may
// write anywhere, so as root a child that is another user tries.
TEST(SaveIntoAReadOnlyFolder, GivesTheFolderAsTheReason) {
    const test::TScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "ro";
    std::filesystem::create_directory(folder);
    const std::string path = test::Utf8(folder / "words.dic");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto refusedForTheFolder = [&path] {
        const test::TCaught caught = Caught([&path] { SaveDictionaryFile(SomeItems(2), path); });
        return caught.Kind == TStorageErrorKind::CannotCreate && caught.Reason == TErrorReason::FolderNotWritable &&
               ReadBytes(path) == "old";
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refusedForTheFolder());
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool asOther = ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0;
            ::_exit(asOther && refusedForTheFolder() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::chmod(folder.c_str(), 0755);
}

// ---- A save ended by a signal --------------------------------------------------------------------------

// Passes bytes on; after the first piece it tells the parent and waits for its word to go on.
class TPausingSink final : public test::TForwardingSink {
public:
    TPausingSink(std::unique_ptr<TOutputSink> inner, int tellFd, int waitFd)
        : TForwardingSink(std::move(inner)), tellFd_(tellFd), waitFd_(waitFd) {}

    std::error_code Write(std::string_view bytes) override {
        const std::error_code error = TForwardingSink::Write(bytes);
        if (!paused_) {
            paused_ = true;
            char byte = 'w';
            static_cast<void>(::write(tellFd_, &byte, 1));
            static_cast<void>(::read(waitFd_, &byte, 1));
        }
        return error;
    }

private:
    int tellFd_;
    int waitFd_;
    bool paused_ = false;
};

// Written in several pieces, as after an edit.
TItemList BigEditedList() {
    TItemList items = SomeItems(200'000);
    items.Remove(7);
    return items;
}

enum class TDisposition { Default, Ignored, OwnHandler };

struct TSignalCase {
    const char* Name;
    int Signal;
    TDisposition Before;
};

constexpr int kSavedExit = 0;
constexpr int kRefusedExit = 3;
constexpr int kOtherExit = 4;

volatile std::sig_atomic_t ownHandlerRan = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The child's part: the save, paused in the middle by the sink. Never returns.
[[noreturn]] void SaveInChild(const TSignalCase& c, const std::string& path, int tellFd, int waitFd) {
    // SIGQUIT, SIGABRT and SIGXCPU dump core by default; the test needs no core file.
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (c.Before == TDisposition::Ignored) {
        std::signal(c.Signal, SIG_IGN);
    } else if (c.Before == TDisposition::OwnHandler) {
        std::signal(c.Signal, [](int) { ownHandlerRan = 1; });
    }
    const TItemList items = BigEditedList();
    TReplaceOptions options;
    options.Sync = false;
    options.WrapSink = [&](std::unique_ptr<TOutputSink> fileSink) -> std::unique_ptr<TOutputSink> {
        return std::make_unique<TPausingSink>(std::move(fileSink), tellFd, waitFd);
    };
    try {
        SaveDictionaryFileWith(items, path, options);
        ::_exit(kSavedExit);
    } catch (const TStorageError& error) {
        const bool refused = std::string_view(error.what()).starts_with("Cannot create file ");
        ::_exit(refused && ownHandlerRan == 1 ? kRefusedExit : kOtherExit);
    } catch (...) {
        ::_exit(kOtherExit);
    }
}

class InterruptedSave : public testing::TestWithParam<TSignalCase> {
protected:
    test::TScratchFolder folder;
};

// AddressSanitizer takes SIGSEGV, SIGBUS and SIGFPE for its own reports; ThreadSanitizer takes
// SIGSEGV and SIGFPE (its test runs leave SIGBUS to the program).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::array kSanitizersFaults{SIGSEGV, SIGBUS, SIGFPE};
#elif defined(__SANITIZE_THREAD__)
constexpr std::array kSanitizersFaults{SIGSEGV, SIGFPE};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::array kSanitizersFaults{SIGSEGV, SIGBUS, SIGFPE};
#elif __has_feature(thread_sanitizer)
constexpr std::array kSanitizersFaults{SIGSEGV, SIGFPE};
#else
constexpr std::array<int, 0> kSanitizersFaults{};
#endif
#else
constexpr std::array<int, 0> kSanitizersFaults{};
#endif

TEST_P(InterruptedSave, RemovesTheTemporaryFileAndEndsAsTheSignalAsks) {
    const TSignalCase& c = GetParam();
    if (std::find(kSanitizersFaults.begin(), kSanitizersFaults.end(), c.Signal) != kSanitizersFaults.end()) {
        GTEST_SKIP() << "the sanitizer reports this signal and ends the process its own way";
    }
    const std::string path = folder.File("big.dic");
    WriteBytes(path, "old");
    std::array<int, 2> tell{};
    std::array<int, 2> wait{};
    ASSERT_EQ(::pipe(tell.data()), 0);
    ASSERT_EQ(::pipe(wait.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(tell[0]);
        ::close(wait[1]);
        SaveInChild(c, path, tell[1], wait[0]);
    }
    ::close(tell[1]);
    ::close(wait[0]);
    char byte = 0;
    ASSERT_EQ(::read(tell[0], &byte, 1), 1) << "the child ended before its save began";
    EXPECT_EQ(folder.Names().size(), 2U) << "the temporary file is there in the middle of the save";

    ASSERT_EQ(::kill(child, c.Signal), 0);
    ::close(wait[1]); // lets a child that goes on finish its save
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(tell[0]);

    EXPECT_EQ(folder.Names(), std::set<std::string>{"big.dic"});
    switch (c.Before) {
    case TDisposition::Default:
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.Signal);
        EXPECT_EQ(ReadBytes(path), "old");
        break;
    case TDisposition::Ignored:
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), kSavedExit);
        EXPECT_TRUE(ReadBytes(path) == SerializeDictionaryFile(BigEditedList()));
        break;
    case TDisposition::OwnHandler:
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), kRefusedExit) << "the program's handler runs and the save reports it";
        EXPECT_EQ(ReadBytes(path), "old");
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedSave,
    testing::Values(
        TSignalCase{"Sigint", SIGINT, TDisposition::Default}, TSignalCase{"Sigterm", SIGTERM, TDisposition::Default},
        TSignalCase{"Sighup", SIGHUP, TDisposition::Default}, TSignalCase{"Sigquit", SIGQUIT, TDisposition::Default},
        TSignalCase{"Sigpipe", SIGPIPE, TDisposition::Default}, TSignalCase{"Sigalrm", SIGALRM, TDisposition::Default},
        TSignalCase{"Sigusr1", SIGUSR1, TDisposition::Default}, TSignalCase{"Sigusr2", SIGUSR2, TDisposition::Default},
        TSignalCase{"Sigxcpu", SIGXCPU, TDisposition::Default},
        TSignalCase{"Sigvtalrm", SIGVTALRM, TDisposition::Default},
        TSignalCase{"Sigprof", SIGPROF, TDisposition::Default}, TSignalCase{"Sigabrt", SIGABRT, TDisposition::Default},
        TSignalCase{"SigsegvSent", SIGSEGV, TDisposition::Default},
        TSignalCase{"SigbusSent", SIGBUS, TDisposition::Default},
        TSignalCase{"SigillSent", SIGILL, TDisposition::Default},
        TSignalCase{"SigfpeSent", SIGFPE, TDisposition::Default},
        TSignalCase{"SigtrapSent", SIGTRAP, TDisposition::Default},
        TSignalCase{"SigsysSent", SIGSYS, TDisposition::Default},
        TSignalCase{"ARealTimeSignal", SIGRTMIN + 3, TDisposition::Default},
        TSignalCase{"SighupIgnoredAsUnderNohup", SIGHUP, TDisposition::Ignored},
        TSignalCase{"SigintWithTheProgramsOwnHandler", SIGINT, TDisposition::OwnHandler},
        TSignalCase{"Sigusr1WithTheProgramsOwnHandler", SIGUSR1, TDisposition::OwnHandler}),
    [](const testing::TestParamInfo<TSignalCase>& info) { return std::string(info.param.Name); });

// ---- A save beyond the file size limit (ulimit -f) ------------------------------------------------------

// Without its signal ignored, SIGXFSZ would end the process without a word in the middle of the
// write; the save reports the failure instead, removes its temporary file and keeps the old file.
TEST(FileSizeLimit, ASaveBeyondItIsReportedAndLeavesTheOldFile) {
    const test::TScratchFolder folder;
    const std::string path = folder.File("big.dic");
    WriteBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const test::TCaught error = Caught([&] { SaveDictionaryFile(BigEditedList(), path); });
        struct sigaction after {};
        ::sigaction(SIGXFSZ, nullptr, &after);
        const bool restored = after.sa_handler == SIG_DFL; // NOLINT(cppcoreguidelines-pro-type-union-access)
        const bool reported = error.FirstLine() == "Stream write error" &&
                              error.Kind == TStorageErrorKind::CannotWrite &&
                              error.Reason == TErrorReason::FileTooLarge;
        ::_exit(reported && restored ? kRefusedExit : kOtherExit);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), kRefusedExit);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"big.dic"});
}

// The program's own dispositions are back once a save is over.
TEST(InterruptedSave, TheDispositionsAreRestoredAfterASave) {
    const test::TScratchFolder folder;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    SaveDictionaryFile(SomeItems(1), folder.File("x.dic"));
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler); // NOLINT(cppcoreguidelines-pro-type-union-access)
}

} // namespace
} // namespace veltron
