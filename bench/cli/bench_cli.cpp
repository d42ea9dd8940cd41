// veltron-cli on a generated dictionary of 1,000,000 objects: JSON import and export, and check
// per phrase on standard input, each as a whole process (its time and its peak memory).
#include "bench/support/bench_vocabulary.h"
#include "cli/json_model.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltron::cli {
namespace {

constexpr std::size_t kObjects = 1'000'000;
constexpr std::size_t kPhrases = 20'000;

// The program run: this build's, or another build's (an older one, for a comparison in one run)
// named by VELTRON_BENCH_CLI.
const std::string kProgram = [] {
    const char* other = std::getenv("VELTRON_BENCH_CLI"); // NOLINT(concurrency-mt-unsafe): read before any thread
    return std::string(other != nullptr && *other != '\0' ? other : VELTRON_CLI_EXECUTABLE);
}();

std::string RandomStem(std::mt19937& random) {
    static const std::string letters = Cp1251("абвгдежзиклмнопрстуфхцчшщэюя");
    std::string stem(3 + random() % 7, ' ');
    for (char& c : stem) {
        c = letters[random() % letters.size()];
    }
    return stem;
}

// Half the objects with a qualifying word; noun and adjective endings as the item dialog keeps them.
std::vector<TItem> Objects() {
    const std::array<const char*, kCaseCount> adjective{"ый", "ого", "ому", "ый", "ым", "ом"};
    const std::array<const char*, kCaseCount> noun{"", "а", "у", "", "ом", "е"};
    std::mt19937 random(20261222);
    std::vector<TItem> items(kObjects);
    for (TItem& item : items) {
        if (random() % 2 == 0) {
            item[kPrefixStemSlot] = RandomStem(random);
            for (std::size_t k = 0; k < kCaseCount; ++k) {
                item[1 + k] = Cp1251(adjective[k]);
            }
        }
        item[kMainStemSlot] = RandomStem(random);
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            item[8 + k] = Cp1251(noun[k]);
        }
    }
    return items;
}

struct TFiles {
    std::string Dictionary;
    std::string Json;
    std::string Templates;
    std::string OnePhrase;
    std::string ManyPhrases;
    std::string SpacedPhrase;
    std::string DictionaryBytesFile; // how many bytes the loaded list holds, from the child
    std::string Imported;
    double DictionaryBytes = 0;
};

// The phrases name objects of the dictionary in the accusative, with and without qualifying word,
// plus words that are not in it.
std::string Phrases(const TItemList& items, std::size_t count) {
    std::string text;
    std::mt19937 random(7);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t object = random() % items.size();
        text += "взять ";
        if (i % 3 == 0) {
            text += Cp1251ToUtf8(items.Slot(object, kPrefixStemSlot)) + Cp1251ToUtf8(items.Slot(object, 4)) + " ";
        }
        text += i % 5 == 4 ? std::string("нечто") : Cp1251ToUtf8(items.Slot(object, kMainStemSlot));
        text += '\n';
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void MakeFiles(const TFiles& made) {
    TItemList items;
    items.Assign(Objects());
    std::ofstream(made.DictionaryBytesFile) << items.StorageBytes();
    SaveDictionaryFile(items, made.Dictionary);
    {
        std::ofstream json(made.Json, std::ios::binary);
        WriteDictionaryJson(json, items);
    }
    TCommand command;
    command.Verbs = {Cp1251("взять")};
    command.Templates = {TTemplate{{TElement{kObjectElement, Cp1251("ВП")}}, {}}};
    SaveTemplateFile(command, made.Templates);
    WriteFile(made.OnePhrase, Phrases(items, 1));
    WriteFile(made.ManyPhrases, Phrases(items, kPhrases));
    const std::string spaces(1'000'000, ' ');
    WriteFile(made.SpacedPhrase, spaces + "взять" + spaces + Cp1251ToUtf8(items.Slot(0, kMainStemSlot)) + "\n");
}

// The files are made in a child process, so that this one stays small: a spawned process starts
// its peak memory count from the size of the one that spawned it.
// The files (some 300 MB) are removed when the benchmarks end.
const TFiles& Files() {
    static const bench::TScratchFolder folder("veltron-bench-cli");
    static const TFiles files = [] {
        TFiles made;
        made.Dictionary = folder.File("big.dic");
        made.Json = folder.File("big.json");
        made.Templates = folder.File("take.tem");
        made.OnePhrase = folder.File("one.txt");
        made.ManyPhrases = folder.File("many.txt");
        made.SpacedPhrase = folder.File("spaced.txt");
        made.DictionaryBytesFile = folder.File("dictionary-bytes");
        made.Imported = folder.File("imported");
        const pid_t child = ::fork();
        if (child == 0) {
            MakeFiles(made);
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        std::ifstream(made.DictionaryBytesFile) >> made.DictionaryBytes;
        return made;
    }();
    return files;
}

struct TProcessRun {
    double Seconds = 0;
    double PeakBytes = 0;
    int Status = -1;
};

// Runs veltron-cli with the input file and its output thrown away.
TProcessRun RunProcess(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    TProcessRun run;
    if (posix_spawn(&child, kProgram.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.PeakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void RunAndReport(benchmark::State& state, const std::vector<std::string>& args,
                  const std::string& input = "/dev/null") {
    double peak = 0;
    for (auto _ : state) {
        const TProcessRun run = RunProcess(args, input);
        if (run.Status < 0 || run.Status > 1) {
            state.SkipWithError("veltron-cli failed");
            return;
        }
        state.SetIterationTime(run.Seconds);
        peak = std::max(peak, run.PeakBytes);
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_dictionary"] = peak / Files().DictionaryBytes;
}

void BM_ImportJson1M(benchmark::State& state) {
    const TFiles& files = Files();
    state.counters["json_MB"] = static_cast<double>(std::filesystem::file_size(files.Json)) / 1e6;
    state.counters["dictionary_MB"] = files.DictionaryBytes / 1e6;
    RunAndReport(state, {"import", "--dictionary", files.Json, "-o", files.Imported});
}
BENCHMARK(BM_ImportJson1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportJson1M(benchmark::State& state) {
    RunAndReport(state, {"export", "--dictionary", Files().Dictionary});
}
BENCHMARK(BM_ExportJson1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// check with one phrase and with 20,000 on standard input; the difference over 19,999 phrases is
// the cost of a phrase, the tables built lazily by the first ones included.
void CheckPerPhrase(benchmark::State& state, bool json) {
    const TFiles& files = Files();
    std::vector<std::string> args{"check", "--templates", files.Templates, "--dictionary", files.Dictionary};
    if (json) {
        args.emplace_back("--json");
    }
    double perPhrase = 0;
    for (auto _ : state) {
        const TProcessRun one = RunProcess(args, files.OnePhrase);
        const TProcessRun many = RunProcess(args, files.ManyPhrases);
        if (one.Status < 0 || many.Status < 0 || one.Status > 1 || many.Status > 1) {
            state.SkipWithError("veltron-cli failed");
            return;
        }
        perPhrase = (many.Seconds - one.Seconds) / static_cast<double>(kPhrases - 1);
        state.SetIterationTime(perPhrase);
    }
    state.counters["us_per_phrase"] = perPhrase * 1e6;
}
void BM_CheckPerPhraseText(benchmark::State& state) {
    CheckPerPhrase(state, false);
}
void BM_CheckPerPhraseJson(benchmark::State& state) {
    CheckPerPhrase(state, true);
}
BENCHMARK(BM_CheckPerPhraseText)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_CheckPerPhraseJson)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

// Two million spaces around two words: the whole process, on a small vocabulary.
void BM_CheckSpacedPhrase(benchmark::State& state) {
    const TFiles& files = Files();
    RunAndReport(state, {"check", "--templates", files.Templates}, files.SpacedPhrase);
}
BENCHMARK(BM_CheckSpacedPhrase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The duplicate-key check on one object of 80,000 keys.
void BM_ParseObjectOf80000Keys(benchmark::State& state) {
    std::string json = "{";
    for (int i = 0; i < 80'000; ++i) {
        json += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    }
    json += "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseJson(json));
    }
}
BENCHMARK(BM_ParseObjectOf80000Keys)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron::cli
