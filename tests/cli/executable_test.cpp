// A few runs of the real veltron-cli program, to prove the wiring of arguments, streams and exit
// status; everything else is tested in-process.
#include "cli_test_support.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltron::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kProgram = VELTRON_CLI_EXECUTABLE;
const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class ExecutableTest : public TScratchTest {
protected:
    // Runs the program through the shell with the arguments and the input given.
    TRun Run(const std::vector<std::string>& args, const std::string& input = {}) const {
        const std::string inputPath = Write("stdin.txt", input);
        std::string command = Quote(kProgram);
        for (const auto& arg : args) {
            command += ' ';
            command += Quote(arg);
        }
        command += " <";
        command += Quote(inputPath);
        command += " 2>";
        command += Quote(PathOf("stderr.txt"));
        TRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot run " << command;
            return run;
        }
        std::array<char, 4096> buffer{};
        for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            run.Out.append(buffer.data(), count);
        }
        const int status = ::pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Err = ReadBytes(PathOf("stderr.txt"));
        return run;
    }

    static std::string Example(const std::string& name) { return (kExamples / name).string(); }
};

TEST_F(ExecutableTest, PrintsHelp) {
    const TRun run = Run({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_THAT(run.Out, StartsWith("Checks command phrases against a Вельтрон vocabulary"));
    EXPECT_EQ(Run({"check", "--help"}).Status, 0);
}

TEST_F(ExecutableTest, ChecksPhraseArguments) {
    const TRun run = Run({"check", "--templates", Example("veltron.tem"), "--dictionary", Example("veltron.dic"),
                          "взять книгу со стола"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Out, StartsWith("### \"взять книгу со стола\"\n[Форматирование фразы...]\n"));
    EXPECT_THAT(run.Out, HasSubstr("\nАнализ завершён\n"));
}

TEST_F(ExecutableTest, ChecksLinesOfStandardInput) {
    const TRun run =
        Run({"check", "--json", "--templates", Example("veltron.tem"), "--dictionary", Example("veltron.dic")},
            "возьми синий мяч\r\nвзять меч\r\n");
    EXPECT_EQ(run.Status, 1) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_THAT(
        lines[0],
        StartsWith(
            R"({"phrase":"возьми синий мяч","outcome":"recognised","parameters":[2,2],"template":1,"objects":[2],)"));
    EXPECT_THAT(
        lines[1],
        StartsWith(R"({"phrase":"взять меч","outcome":"unknown-word","parameters":[],"template":null,"objects":[],)"));
}

TEST_F(ExecutableTest, ExportThenImportGivesTheSameFile) {
    const TRun exported = Run({"export", "--templates", Example("veltron.tem")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const TRun imported = Run({"import", "--templates", "-", "-o", PathOf("copy.json")}, exported.Out);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(ReadBytes(PathOf("copy.tem")), ReadBytes(Example("veltron.tem")));
}

TEST_F(ExecutableTest, FailuresExitWithTwo) {
    const TRun usage = Run({"check", "взять"});
    EXPECT_EQ(usage.Status, 2);
    EXPECT_THAT(usage.Err, HasSubstr("--templates is required"));

    const TRun phrase = Run({"check", "--templates", Example("veltron.tem"), "взять 中"});
    EXPECT_EQ(phrase.Status, 2);
    EXPECT_THAT(phrase.Err, HasSubstr("phrase 1 (\"взять 中\")"));

    const TRun refused = Run({"import", "--dictionary", "-", "-o", PathOf("x")}, R"({"objects": [{}]})");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "veltron-cli: standard input: objects[0]: missing key \"main\"; nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.dic")));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs the program in a child whose address space is limited, with the file given as its input.
TRun RunWithMemoryLimit(const std::vector<std::string>& args, const std::string& inputPath, rlim_t limit,
                        const std::string& errorPath) {
    TRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit rl{limit, limit};
        const int in = ::open(inputPath.c_str(), O_RDONLY);
        const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open("/dev/null", O_WRONLY);
        if (in < 0 || err < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::setrlimit(RLIMIT_AS, &rl) != 0) {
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

// Running out of memory ends with a message and status 2, never with an abort.
TEST_F(ExecutableTest, OutOfMemoryEndsWithAMessage) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    }
    constexpr rlim_t kLimit = rlim_t{64} << 20U;
    // Every open array costs the reader some bytes; millions of them are more than the limit.
    const std::string json = Write("deep.json", std::string(std::size_t{4} << 20U, '['));
    const TRun run =
        RunWithMemoryLimit({"import", "--templates", "-", "-o", PathOf("x")}, json, kLimit, PathOf("stderr.txt"));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "veltron-cli: out of memory\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.tem")));
}

} // namespace
} // namespace veltron::cli::test
