// A few runs of the real veltron-cli program, to prove the wiring of arguments, streams and exit
// status; everything else is tested in-process.
#include "storage/dictionary_file.h"
#include "tests/cli/cli_test_support.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <system_error>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace veltron::cli::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kProgram = VELTRON_CLI_EXECUTABLE;
const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;

#ifdef _WIN32
// cmd.exe's quoting; the arguments here hold no quotes, percent signs or carets of their own. A
// run of \ before the closing quote is doubled, or the last one would take the quote for text.
std::string Quote(const std::string& arg) {
    const std::size_t trailing = arg.size() - (arg.find_last_not_of('\\') + 1);
    return "\"" + arg + std::string(trailing, '\\') + "\"";
}

std::wstring Wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// The whole line in one more pair of quotes, which cmd /c takes off again. Under Wine the start of
// cmd.exe now and then fails on a busy machine, before our program is run at all: tried again.
FILE* OpenCommand(const std::string& command) {
    constexpr int kTries = 3;
    for (int tries = 1;; ++tries) {
        FILE* pipe = ::_wpopen(Wide("\"" + command + "\"").c_str(), L"rb");
        if (pipe != nullptr || tries == kTries) {
            return pipe;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
int CloseCommand(FILE* pipe) {
    return ::_pclose(pipe);
}
#else
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

FILE* OpenCommand(const std::string& command) {
    return ::popen(command.c_str(), "r");
}
int CloseCommand(FILE* pipe) {
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

class ExecutableTest : public TScratchTest {
protected:
    // Runs the program through the shell with the arguments and the input given.
    TRun Run(const std::vector<std::string>& args, const std::string& input = {}) const {
        const std::string inputPath = Write("stdin.txt", input);
        std::string command = Quote(std::filesystem::path(kProgram).make_preferred().string());
        for (const auto& arg : args) {
            command += ' ';
            command += Quote(arg);
        }
        command += " <";
        command += Quote(inputPath);
        command += " 2>";
        command += Quote(PathOf("stderr.txt"));
        TRun run;
        FILE* pipe = OpenCommand(command);
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot run " << command << ": "
                          << std::error_code(errno, std::generic_category()).message();
            return run;
        }
        std::array<char, 4096> buffer{};
        for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            run.Out.append(buffer.data(), count);
        }
        run.Status = CloseCommand(pipe);
        run.Err = ReadBytes(PathOf("stderr.txt"));
        return run;
    }

    static std::string Example(const std::string& name) {
        return ::veltron::test::Utf8(kExamples / ::veltron::test::FromUtf8(name));
    }
};

TEST_F(ExecutableTest, PrintsHelp) {
    const TRun run = Run({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_THAT(run.Out, StartsWith("Checks command phrases against a Вельтрон vocabulary"));
    EXPECT_EQ(Run({"check", "--help"}).Status, 0);
}

TEST_F(ExecutableTest, ChecksPhraseArguments) {
    // The examples' folder: every template file in it is one command of the set.
    const TRun run =
        Run({"check", "--templates", Example(""), "--dictionary", Example("veltron.dic"), "взять книгу со стола"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Out, StartsWith("### \"взять книгу со стола\"\n[Форматирование фразы...]\n"));
    EXPECT_THAT(run.Out, HasSubstr("\nАнализ завершён\n"));
}

TEST_F(ExecutableTest, ChecksLinesOfStandardInput) {
    const TRun run =
        Run({"check", "--json", "--templates", Example("взять.tem"), "--dictionary", Example("veltron.dic")},
            "возьми синий мяч\r\nвзять меч\r\n");
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2U);
    // The report is written as the analysis goes, so it stands before the outcome.
    EXPECT_THAT(lines[0], StartsWith(R"({"phrase":"возьми синий мяч","report":["[Форматирование фразы...]",)"));
    EXPECT_THAT(lines[0], EndsWith(R"(],"outcome":"recognised","parameters":[2],"template":0,"objects":[2],)"
                                   R"("names":["синий мяч"],"command":"взять","verb":"возьми",)"
                                   R"("candidates":[[2]],"failure":null,"suggestions":[]})"));
    EXPECT_THAT(lines[1], EndsWith(R"(],"outcome":"unknown-word","parameters":[],"template":null,"objects":[],)"
                                   R"("names":[],"command":"взять","verb":"взять","candidates":[],)"
                                   R"("failure":{"reason":"unknown","word":"меч","position":1,"template":0,)"
                                   R"("element":0,"objects":[]},"suggestions":[{"text":"мяч","objects":[2]}]})"));
}

TEST_F(ExecutableTest, ExportThenImportGivesTheSameFile) {
    const TRun exported = Run({"export", "--templates", Example("взять.tem")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const TRun imported = Run({"import", "--templates", "-", "-o", PathOf("copy.json")}, exported.Out);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(ReadBytes(PathOf("copy.tem")), ReadBytes(Example("взять.tem")));
}

TEST_F(ExecutableTest, FailuresExitWithTwo) {
    const TRun usage = Run({"check", "взять"});
    EXPECT_EQ(usage.Status, 2);
    EXPECT_THAT(usage.Err, HasSubstr("--templates is required"));

    const TRun phrase = Run({"check", "--templates", Example("взять.tem"), "взять 中"});
    EXPECT_EQ(phrase.Status, 2);
    EXPECT_THAT(phrase.Err, HasSubstr("phrase 1 (\"взять 中\")"));

    const TRun refused = Run({"import", "--dictionary", "-", "-o", PathOf("x")}, R"({"objects": [{}]})");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "veltron-cli: standard input: objects[0]: missing key \"main\"; nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.dic")));
}

// The tests below start the program with fork and exec, under an address-space limit or through
// pipes of their own: POSIX systems only.
#ifndef _WIN32

// Address and thread sanitizers both reserve far more address space than a memory limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerReservesAddressSpace = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerReservesAddressSpace = true;
#else
constexpr bool kSanitizerReservesAddressSpace = false;
#endif
#else
constexpr bool kSanitizerReservesAddressSpace = false;
#endif

// How a child runs the program: its standard streams, and a limit of its address space if any.
struct TChild {
    std::string Input = "/dev/null";
    std::string Output = "/dev/null";
    rlim_t MemoryLimit = RLIM_INFINITY;
    rlim_t FileLimit = RLIM_INFINITY; // the largest file it may write (ulimit -f)
};

// Runs the program in a child process with the streams and the limit given; stderr goes to errorPath.
TRun RunChild(const std::vector<std::string>& args, const TChild& how, const std::string& errorPath) {
    TRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit rl{how.MemoryLimit, how.MemoryLimit};
        const rlimit files{how.FileLimit, how.FileLimit};
        const int in = ::open(how.Input.c_str(), O_RDONLY);
        const int out = ::open(how.Output.c_str(), O_WRONLY);
        const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::setrlimit(RLIMIT_AS, &rl) != 0 || ::setrlimit(RLIMIT_FSIZE, &files) != 0) {
            ::_exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Err = ReadBytes(errorPath);
    return run;
}

// 255 templates of one constant each, none of which fits: every one reports the phrase's word again.
std::string ManyConstantTemplates() {
    std::string bytes = Cp1251("взять\r\n") + std::string("\0\xFF", 2);
    for (int i = 0; i < 255; ++i) {
        bytes += std::string("\1\1", 2) + "x" + std::string("\0\0\0", 3);
    }
    return bytes;
}

// Running out of memory ends with a message and status 2, never with an abort; a report is
// written as it goes, so that a long one needs no more memory than a short one.
TEST_F(ExecutableTest, MemoryLimits) {
    if (kSanitizerReservesAddressSpace) {
        GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
    }
    constexpr rlim_t kLimit = rlim_t{16} << 20U;
    const std::string many = Write("many.tem", ManyConstantTemplates());
    // Every open array costs the reader some bytes; millions of them are more than the limit.
    const std::string deepJson = Write("deep.json", std::string(std::size_t{4} << 20U, '['));
    // A 128 KiB word against 255 templates: a report of 32 MiB.
    const std::string longWord = Write("long-word.txt", "взять " + std::string(std::size_t{128} << 10U, 'a') + "\n");
    const std::string longLine = Write("long-line.txt", std::string(std::size_t{40} << 20U, 'a') + "\n");
    // 500 lines waiting, each answered with a report of some 120 KB: 60 MB, were they held at once.
    std::string wideLines;
    for (int i = 0; i < 500; ++i) {
        wideLines += "взять " + std::string(400, 'a') + "\n";
    }
    const std::string wide = Write("wide.txt", wideLines);
    struct TCase {
        std::vector<std::string> Args;
        std::string Input;
        int Status;
        std::string Err;
        rlim_t Limit = kLimit;
    };
    for (const TCase& run : std::vector<TCase>{
             {{"import", "--templates", "-", "-o", PathOf("x")}, deepJson, 2, "veltron-cli: out of memory\n"},
             {{"check", "--templates", Example("взять.tem")}, longLine, 2, "veltron-cli: out of memory\n"},
             {{"check", "--templates", many}, longWord, 1, ""},
             {{"check", "--json", "--templates", many}, longWord, 1, ""},
             // The threads that analyse lines waiting each reserve room for their stacks.
             {{"check", "--templates", many}, wide, 1, "", kLimit * 6},
             {{"check", "--json", "--templates", many}, wide, 1, "", kLimit * 6}}) {
        const TRun result = RunChild(run.Args, {run.Input, "/dev/null", run.Limit}, PathOf("stderr.txt"));
        EXPECT_EQ(result.Status, run.Status) << run.Args[0] << " " << run.Input;
        EXPECT_EQ(result.Err, run.Err) << run.Args[0] << " " << run.Input;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.tem")));
}

// Output beyond the file size limit fails as any other write does: a message and status 2, never
// the end by SIGXFSZ that the limit would bring.
TEST_F(ExecutableTest, OutputBeyondTheFileSizeLimitIsAFailedWrite) {
    const std::string output = PathOf("out.txt");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"check", "--templates", Example("взять.tem"), "--dictionary", Example("veltron.dic"), "взять книгу"},
             {"export", "--dictionary", Example("veltron.dic")}}) {
        WriteBytes(output, "");
        const TRun run = RunChild(args, {"/dev/null", output, RLIM_INFINITY, 100}, PathOf("stderr.txt"));
        EXPECT_EQ(run.Status, 2) << args[0];
        EXPECT_EQ(run.Err, "veltron-cli: cannot write to standard output\n") << args[0];
    }
}

// Output that cannot be written (a full disk) is a failure with a message, whatever the command.
TEST_F(ExecutableTest, FailedWritesExitWithTwo) {
    const std::string phrases = Write("phrases.txt", "взять книгу со стола\n");
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"check", "--help"},
                                               {"--version"},
                                               {"check", "--templates", Example("взять.tem"), "взять"},
                                               {"check", "--json", "--templates", Example("взять.tem")},
                                               {"export", "--dictionary", Example("veltron.dic")}}) {
        const TRun run = RunChild(args, {phrases, "/dev/full"}, PathOf("stderr.txt"));
        EXPECT_EQ(run.Status, 2) << args[0];
        EXPECT_EQ(run.Err, "veltron-cli: cannot write to standard output\n") << args[0];
    }
}

// Reads from fd until `lines` line ends have arrived or seconds pass; what was read.
std::string ReadLinesWithin(int fd, std::size_t lines, int seconds) {
    std::string text;
    pollfd ready{fd, POLLIN, 0};
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
           ::poll(&ready, 1, seconds * 1000) > 0) {
        std::array<char, 4096> buffer{};
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
}

// check --json run with its standard input and output on pipes of ours, its errors into a file.
struct TPipedCheck {
    pid_t Child = -1;
    int ToCheck = -1;
    int FromCheck = -1;
};

TPipedCheck StartPipedCheck(const std::vector<std::string>& args, const std::string& errors) {
    std::array<int, 2> toChild{};
    std::array<int, 2> fromChild{};
    if (::pipe(toChild.data()) != 0 || ::pipe(fromChild.data()) != 0) {
        ADD_FAILURE() << "no pipes";
        return {};
    }
    std::vector<std::string> command{kProgram, "check", "--json"};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& arg : command) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        static_cast<void>(std::freopen(errors.c_str(), "w", stderr));
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return {child, toChild[1], fromChild[0]};
}

// Ends the input and waits for check to end; its wait status. A check still answering ends on its
// next write.
int EndPipedCheck(const TPipedCheck& check) {
    ::close(check.ToCheck);
    ::close(check.FromCheck);
    int status = 0;
    ::waitpid(check.Child, &status, 0);
    return status;
}

// Sends check `count` phrases at once and reads as many answers.
bool AllAnswered(int toCheck, int fromCheck, std::size_t count) {
    std::string phrases;
    for (std::size_t i = 0; i < count; ++i) {
        phrases += "взять\n";
    }
    if (::write(toCheck, phrases.data(), phrases.size()) != static_cast<ssize_t>(phrases.size())) {
        ADD_FAILURE() << "cannot send the phrases";
        return false;
    }
    const std::string answers = ReadLinesWithin(fromCheck, count, 10);
    EXPECT_THAT(answers, StartsWith(R"({"phrase":"взять","report":)"));
    if (std::count(answers.begin(), answers.end(), '\n') != static_cast<std::ptrdiff_t>(count)) {
        ADD_FAILURE() << "answers to " << count << " phrases sent at once: " << answers.size() << " bytes";
        return false;
    }
    return true;
}

// A program that talks to check through pipes gets each answer before it sends the next phrase,
// after one phrase and after many sent at once (which are analysed on several threads).
TEST_F(ExecutableTest, AnswersEachLineBeforeTheNextArrives) {
    const TPipedCheck check = StartPipedCheck({"--templates", Example("взять.tem")}, "/dev/null");
    for (const std::size_t sentAtOnce : {1, 300, 1}) {
        if (!AllAnswered(check.ToCheck, check.FromCheck, sentAtOnce)) {
            break;
        }
    }
    EndPipedCheck(check);
}

// With SIGPIPE ignored (as a parent may leave it), a reader of the answers that goes away while
// check waits for input is noticed at once: check ends with its message, without a next line.
TEST_F(ExecutableTest, NoticesAtOnceThatNobodyReadsItsAnswers) {
    const auto previous = std::signal(SIGPIPE, SIG_IGN); // inherited by the child
    const std::string errors = PathOf("stderr.txt");
    const TPipedCheck check = StartPipedCheck({"--templates", Example("взять.tem")}, errors);
    std::signal(SIGPIPE, previous);
    const std::string first = "взять\n";
    ASSERT_EQ(::write(check.ToCheck, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    EXPECT_THAT(ReadLinesWithin(check.FromCheck, 1, 10), StartsWith(R"({"phrase":"взять")"));
    ::close(check.FromCheck);
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 200 && ended == 0; ++tries) {
        ended = ::waitpid(check.Child, &status, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(check.ToCheck);
    if (ended == 0) {
        ::waitpid(check.Child, &status, 0); // ends once its input does
        ADD_FAILURE() << "check went on waiting for input";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadBytes(errors), "veltron-cli: cannot write to standard output\n");
}

// A dictionary of 60,000 objects named PREFIX0 to PREFIX59999: over 1 MiB, big enough to be mapped.
std::string BigDictionaryBytes(const std::string& prefix) {
    std::vector<TItem> objects(60'000);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i][kMainStemSlot] = prefix + std::to_string(i);
    }
    TItemList items;
    items.Assign(objects);
    return SerializeDictionaryFile(items);
}

// Another program changing the dictionary as people do while check waits for phrases.
struct TDictionaryChange {
    const char* Name;
    void (*Change)(const std::string& path);
};

void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc); // as `cat other > work.dic` does
    file << bytes;
}

const TDictionaryChange kDictionaryChanges[] = {
    {"CutShort", [](const std::string& path) { std::filesystem::resize_file(path, 100); }},
    {"RewrittenToTheSameSize", [](const std::string& path) { Overwrite(path, BigDictionaryBytes("v")); }},
    {"OverwrittenWithAnotherDictionary", [](const std::string& path) { Overwrite(path, BigDictionaryBytes("ww")); }},
};

void PrintTo(const TDictionaryChange& change, std::ostream* os) {
    *os << change.Name;
}

class ChangedDictionary : public ExecutableTest, public ::testing::WithParamInterface<TDictionaryChange> {};

// check keeps a big dictionary mapped while it answers. Another program changing the file
// meanwhile ends it as for a file it cannot use, at the next phrase at the latest: never with a
// crash, a stall or answers from changed bytes.
TEST_P(ChangedDictionary, EndsCheckWithAMessage) {
    const std::string dictionary = PathOf("big.dic");
    WriteBytes(dictionary, BigDictionaryBytes("w"));
    ASSERT_GT(std::filesystem::file_size(dictionary), std::size_t{1} << 20);
    const std::string errors = PathOf("stderr.txt");
    const TPipedCheck check =
        StartPipedCheck({"--templates", Example("взять.tem"), "--dictionary", dictionary}, errors);
    const std::string first = "взять w59999\n";
    ASSERT_EQ(::write(check.ToCheck, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    EXPECT_THAT(ReadLinesWithin(check.FromCheck, 1, 10), StartsWith(R"({"phrase":"взять w59999")"));

    GetParam().Change(dictionary);
    // check may have ended already: a closed pipe is no fault here.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::string second = "взять w59998\nвзять v59998\nвзять ww59998\n";
    static_cast<void>(::write(check.ToCheck, second.data(), second.size()));
    std::signal(SIGPIPE, previous);
    EXPECT_TRUE(ReadLinesWithin(check.FromCheck, 1, 10).empty()) << "answered from the changed file";
    const int status = EndPipedCheck(check);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadBytes(errors), "veltron-cli: Файл \"" + dictionary +
                                     "\" повреждён или не является файлом словаря: другая программа изменила его, "
                                     "пока он был открыт.\n");
}

INSTANTIATE_TEST_SUITE_P(InPlace, ChangedDictionary, ::testing::ValuesIn(kDictionaryChanges),
                         [](const ::testing::TestParamInfo<TDictionaryChange>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(ExecutableTest, StandardInputThatCannotBeRead) {
    const TRun run = RunChild({"check", "--templates", Example("взять.tem")}, {PathOf("")}, PathOf("stderr.txt"));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "veltron-cli: cannot read standard input: Is a directory\n");
}

#endif

} // namespace
} // namespace veltron::cli::test
