// veltron-cli as a whole process, against `wc -l` of the same dictionary file run the same way:
// one phrase checked against a dictionary of a million objects, and against a file of forms made
// to collide in the hash that the look-up index once used. The files are written once per run.
// VELTRON_BENCH_CLI=<another veltron-cli> runs that one instead, say an older build for a
// comparison; taskset -c 0,1 shows a machine of two cores.
#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration)

namespace veltron {
namespace {

constexpr std::size_t kObjects = 1'000'000;
constexpr std::size_t kCollidingForms = 40'000;

using bench::NounObject;
using bench::Syllables;

// Distinct word-like objects, every third with a qualifying word (about 34 bytes a record); the
// worked example's key and old chest stand last, so that a scan passes all the others.
std::vector<TItem> BigDictionary() {
    std::vector<TItem> items;
    items.reserve(kObjects);
    for (std::size_t i = 0; i + 2 < kObjects; ++i) {
        items.push_back(NounObject(i % 3 == 0 ? Cp1251("кр") + Syllables(i / 3) : std::string(), Syllables(i)));
    }
    items.push_back(NounObject("", Cp1251("ключ")));
    items.push_back(NounObject(Cp1251("стар"), Cp1251("сундук")));
    return items;
}

// The hash of the former index: 8-byte words mixed in with a fixed seed, then a finaliser. Every
// step can be undone, so forms with one chosen hash are easy to make.
constexpr std::uint64_t kOldMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kOldSeed = 0xCBF29CE484222325ull;

std::uint64_t OldMix(std::uint64_t state, std::uint64_t word) {
    return std::rotl((state ^ word) * kOldMultiplier, 29);
}

std::uint64_t Inverse(std::uint64_t odd) {
    std::uint64_t inverse = odd; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i) {
        inverse *= 2 - odd * inverse;
    }
    return inverse;
}

bool NoZeroByte(std::uint64_t word) {
    for (int i = 0; i < 8; ++i) {
        if (((word >> (8 * i)) & 0xFF) == 0) {
            return false;
        }
    }
    return true;
}

std::string WordBytes(std::uint64_t word) {
    std::string bytes(8, '\0');
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// 16-byte main stems (empty endings) whose former hash state after both words is one value.
std::vector<TItem> CollidingDictionary() {
    const std::uint64_t target = 0x0123456789ABCDEFull;
    const std::uint64_t beforeTarget = std::rotr(target, 29) * Inverse(kOldMultiplier);
    std::mt19937_64 random(7);
    std::vector<TItem> items;
    while (items.size() < kCollidingForms) {
        const std::uint64_t first = random();
        const std::uint64_t second = OldMix(kOldSeed, first) ^ beforeTarget;
        if (NoZeroByte(first) && NoZeroByte(second)) {
            items.push_back(NounObject("", WordBytes(first) + WordBytes(second)));
        }
    }
    items.push_back(NounObject(Cp1251("стар"), Cp1251("сундук")));
    return items;
}

struct TFiles {
    bench::TScratchFolder Folder{"veltron-bench-process"};
    std::string Templates;
    std::string Dictionary;
    std::string Colliding;
    std::uintmax_t DictionaryBytes = 0;

    // The files are made by a child process: a child spawned later inherits the peak memory of
    // this process as its own starting peak, so this one must stay small.
    TFiles() {
        Templates = Folder.File("example.tem");
        Dictionary = Folder.File("objects.dic");
        Colliding = Folder.File("colliding.dic");
        const pid_t writer = ::fork();
        if (writer == 0) {
            SaveTemplateFile(bench::ExampleCommand({Cp1251("открыть"), Cp1251("отопри")}), Templates);
            TItemList items;
            items.Assign(BigDictionary());
            SaveDictionaryFile(items, Dictionary);
            items.Assign(CollidingDictionary());
            SaveDictionaryFile(items, Colliding);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        DictionaryBytes = std::filesystem::file_size(Dictionary);
    }
};

const TFiles& Files() {
    static const TFiles files;
    return files;
}

struct TRun {
    double Seconds = 0;
    double PeakMegabytes = 0;
    int Status = -1;
};

// Runs a program with its output thrown away; the time is the whole process, start to reaped.
TRun Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    TRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The program checked: this build's, or another build's (an older one, for a comparison in one
// run) named by VELTRON_BENCH_CLI.
std::string Program() {
    const char* other = std::getenv("VELTRON_BENCH_CLI"); // NOLINT(concurrency-mt-unsafe): read before any thread
    return other != nullptr && *other != '\0' ? other : VELTRON_CLI_PATH;
}

std::vector<std::string> CheckCommand(const std::string& dictionary) {
    return {
        Program(), "check", "--templates", Files().Templates, "--dictionary", dictionary, "Открыть  старый сундук "};
}

// Each iteration runs `wc -l` and then the check on the same file; the benchmark's time is the
// check's, and the counters put the two side by side.
void BM_CheckOnePhraseAgainstWc(benchmark::State& state) {
    const TFiles& files = Files();
    double wcSeconds = 0;
    double checkSeconds = 0;
    double peak = 0;
    for (auto _ : state) {
        const TRun wc = Run({"/usr/bin/wc", "-l", files.Dictionary});
        const TRun check = Run(CheckCommand(files.Dictionary));
        if (wc.Status != 0 || check.Status != 0) {
            state.SkipWithError("a run failed");
            break;
        }
        wcSeconds += wc.Seconds;
        checkSeconds += check.Seconds;
        peak = std::max(peak, check.PeakMegabytes);
        state.SetIterationTime(check.Seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["wc_ms"] = 1e3 * wcSeconds / runs;
    state.counters["check_per_wc"] = checkSeconds / wcSeconds;
    state.counters["file_MB"] = static_cast<double>(files.DictionaryBytes) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file"] = peak / (static_cast<double>(files.DictionaryBytes) / (1024.0 * 1024.0));
}
BENCHMARK(BM_CheckOnePhraseAgainstWc)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The forms made to collide: the index must not fall into a quadratic build.
void BM_CheckCollidingForms(benchmark::State& state) {
    for (auto _ : state) {
        const TRun check = Run(CheckCommand(Files().Colliding));
        if (check.Status != 0) {
            state.SkipWithError("the check failed");
            break;
        }
        state.SetIterationTime(check.Seconds);
    }
}
BENCHMARK(BM_CheckCollidingForms)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace veltron
