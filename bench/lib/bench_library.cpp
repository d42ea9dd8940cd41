// The library on its own terms, against a million objects:
// - a game's vocabulary of 30 commands (2 to 5 templates each) loaded beside its first command
//   alone, interleaved in one benchmark: load_time_ratio and memory_ratio are 30 commands over one;
// - veltron_recognise without the report on those 30 commands, on one thread and on eight sharing
//   one recogniser (compare items_per_second of threads:1 and threads:8), and interleaved with the
//   core's command-set analysis of the same phrases (library_to_core);
// - veltron_recognise with a scope of 10 and of 100,000 objects beside unscoped (scope*_to_unscoped);
// - the C++ interface's Recognise on one command, beside the core's analysis alone;
// - the C interface's JSON result beside `veltron-cli check --json` run in-process on the same
//   phrases (compare the two per-phrase times);
// - a phrase of the 30 commands through the Python package and the Lua module (bench/bindings,
//   each run as its own program) beside the bare veltron_recognise in the same run.
#include "bench/lib/big_vocabulary.h"
#include "bench/lib/game_commands.h"
#include "bench/support/bench_vocabulary.h"
#include "cli/commands.h"
#include "core/analysis.h"
#include "core/codepage.h"
#include "core/command_set.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "veltron/recogniser.h"
#include "veltron/veltron.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace veltron {
namespace {

using bench::BigFiles;
using bench::kObjects;
constexpr std::size_t kPhrases = 4096;

using bench::CommandVerbUtf8;
using bench::GameCommand;
using bench::kCommands;
using bench::SyllablesUtf8;

const TRecogniser& BigRecogniser() {
    static const TRecogniser recogniser = TRecogniser::FromFiles({BigFiles().Templates}, BigFiles().Dictionary);
    return recogniser;
}

struct TGameFiles {
    std::vector<std::string> Commands;
    std::vector<const char*> Paths;
};

const TGameFiles& GameFiles() {
    static const TGameFiles files = [] {
        TGameFiles made;
        for (std::size_t k = 0; k < kCommands; ++k) {
            made.Commands.push_back(BigFiles().Folder.File("command" + std::to_string(k) + ".tem"));
            SaveTemplateFile(GameCommand(k), made.Commands.back());
        }
        for (const std::string& path : made.Commands) {
            made.Paths.push_back(path.c_str());
        }
        return made;
    }();
    return files;
}

veltron_recogniser* OpenGame(std::size_t commands) {
    veltron_recogniser* recogniser = nullptr;
    if (veltron_open_files(GameFiles().Paths.data(), commands, BigFiles().Dictionary.c_str(), &recogniser, nullptr) !=
        VELTRON_OK) {
        return nullptr;
    }
    return recogniser;
}

// The resident memory of the process, from /proc/self/statm (Linux).
double ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long size = 0;
    unsigned long resident = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct TLoadCost {
    double Seconds = 0;
    double Bytes = 0;
};

// One load of the first `commands` commands over the big dictionary: its time and the memory that
// the recogniser holds (what the process grew by, freed again before the next load).
TLoadCost LoadCost(std::size_t commands) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const double before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    veltron_recogniser* recogniser = OpenGame(commands);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const TLoadCost cost{took.count(), ResidentBytes() - before};
    veltron_close(recogniser);
    return recogniser == nullptr ? TLoadCost{} : cost;
}

void BM_LoadThirtyCommandsAgainstOne(benchmark::State& state) {
    (void)GameFiles();
    TLoadCost one;
    TLoadCost thirty;
    for (auto _ : state) {
        const TLoadCost first = LoadCost(1);
        const TLoadCost all = LoadCost(kCommands);
        if (first.Seconds == 0 || all.Seconds == 0) {
            state.SkipWithError("the command set did not load");
            return;
        }
        one.Seconds += first.Seconds;
        one.Bytes += first.Bytes;
        thirty.Seconds += all.Seconds;
        thirty.Bytes += all.Bytes;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["one_command_ms"] = one.Seconds / iterations * 1e3;
    state.counters["thirty_commands_ms"] = thirty.Seconds / iterations * 1e3;
    state.counters["one_command_MB"] = one.Bytes / iterations / 1e6;
    state.counters["thirty_commands_MB"] = thirty.Bytes / iterations / 1e6;
    state.counters["load_time_ratio"] = thirty.Seconds / one.Seconds;
    state.counters["memory_ratio"] = thirty.Bytes / one.Bytes;
}
BENCHMARK(BM_LoadThirtyCommandsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(6);

// Phrases of every command, naming objects spread over the whole dictionary with and without their
// qualifying word; each is recognised by its command's last template.
const std::vector<std::string>& GamePhrases() {
    static const std::vector<std::string> phrases = [] {
        std::mt19937_64 random(17);
        std::vector<std::string> result;
        for (std::size_t n = 0; n < kPhrases; ++n) {
            const std::size_t i = random() % kObjects;
            const std::string prefix = i % 3 == 0 ? "кр" + SyllablesUtf8(i / 3) + "ый " : std::string();
            result.push_back(CommandVerbUtf8(random() % kCommands) + " " + prefix + "пред" + SyllablesUtf8(i));
        }
        return result;
    }();
    return phrases;
}

struct TCloseRecogniser {
    void operator()(veltron_recogniser* r) const { veltron_close(r); }
};

void BM_RecogniseThirtyCommands(benchmark::State& state) {
    static const std::unique_ptr<veltron_recogniser, TCloseRecogniser> game(OpenGame(kCommands));
    const std::vector<std::string>& phrases = GamePhrases();
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * 97;
    std::size_t recognised = 0;
    for (auto _ : state) {
        veltron_result* result = nullptr;
        const std::string& phrase = phrases[next++ % phrases.size()];
        if (veltron_recognise_n(game.get(), phrase.data(), phrase.size(), 0, &result) == VELTRON_OK &&
            veltron_result_outcome(result) == VELTRON_RECOGNISED) {
            ++recognised;
        }
        veltron_result_free(result);
    }
    if (recognised != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a phrase was not recognised");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecogniseThirtyCommands)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

// The game's commands and the dictionary loaded into the core, as the library loads them, once for
// the benchmarks that compare the library with the core.
struct TCoreGame {
    std::vector<TNamedCommand> Commands;
    TItemList Items;
};

const TCoreGame& CoreGame() {
    static const std::unique_ptr<TCoreGame> game = [] {
        auto loaded = std::make_unique<TCoreGame>();
        for (std::size_t k = 0; k < kCommands; ++k) {
            loaded->Commands.push_back({"command" + std::to_string(k), GameCommand(k)});
        }
        LoadDictionaryFile(loaded->Items, BigFiles().Dictionary);
        loaded->Items.PrepareLookups(CaseIndexesLookedUp(loaded->Commands));
        return loaded;
    }();
    return *game;
}

// The same phrases through the core's command-set analysis alone, as the library calls it (the phrase
// formatted, the result's lists kept from phrase to phrase): what veltron_recognise adds (UTF-8 in
// and out, the result's own copies) is the difference to the benchmark above.
void BM_CoreThirtyCommands(benchmark::State& state) {
    const TCoreGame& vocabulary = CoreGame();
    std::vector<std::string> phrases;
    for (const std::string& phrase : GamePhrases()) {
        phrases.push_back(Cp1251(phrase));
    }
    const TVerbIndex verbs(vocabulary.Commands);
    TFormattedPhrase formatted;
    TSetAnalysisResult result;
    std::size_t next = 0;
    for (auto _ : state) {
        FormatForAnalysis(phrases[next++ % phrases.size()], formatted);
        AnalyseCommandSet(formatted, vocabulary.Commands, verbs, vocabulary.Items, {}, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreThirtyCommands)->UseRealTime()->MinTime(2.0);

// veltron_recognise and the core's command-set analysis interleaved, 256 phrases each in turn, so
// that a busy machine slows both alike: library_ns and core_ns per phrase, and their ratio.
void BM_RecogniseAgainstCore(benchmark::State& state) {
    static const std::unique_ptr<veltron_recogniser, TCloseRecogniser> game(OpenGame(kCommands));
    const TCoreGame& core = CoreGame();
    const std::vector<std::string>& phrases = GamePhrases();
    std::vector<std::string> bytes;
    bytes.reserve(phrases.size());
    for (const std::string& phrase : phrases) {
        bytes.push_back(Cp1251(phrase));
    }
    const TVerbIndex verbs(core.Commands);
    TFormattedPhrase formatted;
    TSetAnalysisResult result;
    constexpr std::size_t kBatch = 256;
    std::chrono::duration<double> library{};
    std::chrono::duration<double> analysis{};
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t first = next;
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kBatch; ++i) {
            veltron_result* result = nullptr;
            const std::string& phrase = phrases[(first + i) % phrases.size()];
            benchmark::DoNotOptimize(veltron_recognise_n(game.get(), phrase.data(), phrase.size(), 0, &result));
            veltron_result_free(result);
        }
        auto middle = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kBatch; ++i) {
            FormatForAnalysis(bytes[(first + i) % bytes.size()], formatted);
            AnalyseCommandSet(formatted, core.Commands, verbs, core.Items, {}, result);
            benchmark::DoNotOptimize(result);
        }
        library += middle - start;
        analysis += std::chrono::steady_clock::now() - middle;
        next += kBatch;
    }
    const auto phrasesDone = static_cast<double>(state.iterations() * kBatch);
    state.counters["library_ns"] = library.count() / phrasesDone * 1e9;
    state.counters["core_ns"] = analysis.count() / phrasesDone * 1e9;
    state.counters["library_to_core"] = library.count() / analysis.count();
}
BENCHMARK(BM_RecogniseAgainstCore)->MinTime(2.0);

// veltron_recognise with the objects at hand, interleaved with the same phrases unscoped, 256 phrases
// each in turn: every phrase names an object of every tenth, the scope of 100,000 is every tenth
// object and the scope of 10 the phrase's object and the nine after it. unscoped_ns, scope10_ns and
// scope100k_ns per phrase; scope10_to_unscoped and scope100k_to_unscoped their ratios.
void BM_RecogniseInScope(benchmark::State& state) {
    static const std::unique_ptr<veltron_recogniser, TCloseRecogniser> game(OpenGame(kCommands));
    constexpr std::size_t kEvery = 10;
    struct TScoped {
        std::string Phrase;
        std::vector<std::size_t> Near; // the ten objects from the phrase's own on
    };
    static const std::vector<TScoped> phrases = [] {
        std::mt19937_64 random(23);
        std::vector<TScoped> result;
        for (std::size_t n = 0; n < kPhrases; ++n) {
            const std::size_t i = random() % (kObjects / kEvery) * kEvery;
            const std::string prefix = i % 3 == 0 ? "кр" + SyllablesUtf8(i / 3) + "ый " : std::string();
            TScoped scoped{CommandVerbUtf8(random() % kCommands) + " " + prefix + "пред" + SyllablesUtf8(i), {}};
            for (std::size_t k = 0; k < 10; ++k) {
                scoped.Near.push_back(i + k);
            }
            result.push_back(std::move(scoped));
        }
        return result;
    }();
    static const std::vector<std::size_t> tenth = [] {
        std::vector<std::size_t> every;
        for (std::size_t i = 0; i < kObjects; i += kEvery) {
            every.push_back(i);
        }
        return every;
    }();
    constexpr std::size_t kBatch = 256;
    std::array<std::chrono::duration<double>, 3> took{};
    std::size_t recognised = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        for (std::size_t mode = 0; mode < took.size(); ++mode) {
            const auto start = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < kBatch; ++i) {
                const TScoped& scoped = phrases[(next + i) % phrases.size()];
                const std::size_t* scope = mode == 0 ? nullptr : mode == 1 ? scoped.Near.data() : tenth.data();
                const std::size_t count = mode == 0 ? 0 : mode == 1 ? scoped.Near.size() : tenth.size();
                veltron_result* result = nullptr;
                if (veltron_recognise_scope(game.get(), scoped.Phrase.data(), scoped.Phrase.size(), scope, count, 0,
                                            &result) == VELTRON_OK &&
                    veltron_result_outcome(result) == VELTRON_RECOGNISED) {
                    ++recognised;
                }
                veltron_result_free(result);
            }
            took.at(mode) += std::chrono::steady_clock::now() - start;
        }
        next += kBatch;
    }
    if (recognised != static_cast<std::size_t>(state.iterations()) * kBatch * took.size()) {
        state.SkipWithError("a phrase was not recognised");
    }
    const auto phrasesDone = static_cast<double>(state.iterations() * kBatch);
    state.counters["unscoped_ns"] = took[0].count() / phrasesDone * 1e9;
    state.counters["scope10_ns"] = took[1].count() / phrasesDone * 1e9;
    state.counters["scope100k_ns"] = took[2].count() / phrasesDone * 1e9;
    state.counters["scope10_to_unscoped"] = took[1].count() / took[0].count();
    state.counters["scope100k_to_unscoped"] = took[2].count() / took[0].count();
}
BENCHMARK(BM_RecogniseInScope)->MinTime(2.0);

// Phrases naming objects spread over the whole dictionary, with and without their qualifying word:
// each fails the first template on its constant and is recognised by the second.
const std::vector<std::string>& BigPhrases() {
    static const std::vector<std::string> phrases = [] {
        std::mt19937_64 random(13);
        std::vector<std::string> result;
        for (std::size_t n = 0; n < kPhrases; ++n) {
            const std::size_t i = random() % kObjects;
            const std::string prefix = i % 3 == 0 ? "кр" + SyllablesUtf8(i / 3) + "ый " : std::string();
            result.push_back("взять " + prefix + "пред" + SyllablesUtf8(i));
        }
        return result;
    }();
    return phrases;
}

void BM_RecogniseMillionObjects(benchmark::State& state) {
    const TRecogniser& recogniser = BigRecogniser();
    const std::vector<std::string>& phrases = BigPhrases();
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * 97;
    std::size_t recognised = 0;
    for (auto _ : state) {
        const TRecognition result = recogniser.Recognise(phrases[next++ % phrases.size()]);
        recognised += result.Outcome == TRecognitionOutcome::Recognised ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    if (recognised != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a phrase was not recognised");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecogniseMillionObjects)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

// The same phrases through the core's analysis alone, on the same files: what the library adds
// (UTF-8 in and out, the result's own copies) is the difference to the benchmark above.
void BM_CoreAnalysisMillionObjects(benchmark::State& state) {
    static const auto vocabulary = [] {
        auto loaded = std::make_unique<std::pair<TCommand, TItemList>>();
        LoadTemplateFile(loaded->first, BigFiles().Templates);
        LoadDictionaryFile(loaded->second, BigFiles().Dictionary);
        loaded->second.PrepareLookups(CaseIndexesLookedUp(loaded->first.Templates));
        return loaded;
    }();
    std::vector<std::string> phrases;
    for (const std::string& phrase : BigPhrases()) {
        phrases.push_back(Cp1251(phrase));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const TAnalysisResult result =
            AnalyseReadOnly(phrases[next++ % phrases.size()], vocabulary->first, vocabulary->second);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreAnalysisMillionObjects)->UseRealTime()->MinTime(2.0);

// The example vocabulary and a mix of its phrases, for the JSON comparison.
const std::vector<std::string>& ExamplePhrases() {
    static const std::vector<std::string> phrases = {"взять книгу со стола",
                                                     "Открыть  старый сундук ",
                                                     "возьми синий мяч",
                                                     "положи книгу на стол",
                                                     "открой сундук отмычкой",
                                                     "взять меч",
                                                     "открыть сундук ключом ключом",
                                                     "съесть яблоко"};
    return phrases;
}

const std::string kExampleTemplates = std::string(VELTRON_EXAMPLES_DIR) + "/../tests/support/veltron.tem";
const std::string kExampleDictionary = std::string(VELTRON_EXAMPLES_DIR) + "/veltron.dic";

void BM_RecogniseJson(benchmark::State& state) {
    const std::unique_ptr<veltron_recogniser, TCloseRecogniser> recogniser(
        veltron_open(kExampleTemplates.c_str(), kExampleDictionary.c_str(), nullptr));
    const std::vector<std::string>& phrases = ExamplePhrases();
    std::size_t next = 0;
    for (auto _ : state) {
        char* json = veltron_recognise_json(recogniser.get(), phrases[next++ % phrases.size()].c_str());
        benchmark::DoNotOptimize(json);
        veltron_free_string(json);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecogniseJson)->MinTime(1.0);

// `veltron-cli check --json` in-process on the same files, a thousand phrases a run read from its
// input, so that loading the two small files is a small part of the time per phrase.
void BM_CheckJsonPerPhrase(benchmark::State& state) {
    constexpr std::size_t kLines = 1000;
    std::string input;
    for (std::size_t i = 0; i < kLines; ++i) {
        input += ExamplePhrases()[i % ExamplePhrases().size()] + "\n";
    }
    cli::TCheckOptions options;
    options.Vocabulary = {{kExampleTemplates}, kExampleDictionary};
    options.Json = true;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(cli::RunCheck(options, {in, out, err}));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLines));
}
BENCHMARK(BM_CheckJsonPerPhrase)->MinTime(1.0);

// The bare C call on the game's phrases: nanoseconds a phrase, over `rounds` passes.
double BareNsPerPhrase(const veltron_recogniser* game, const std::vector<std::string>& phrases, std::size_t rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t round = 0; round < rounds; ++round) {
        for (const std::string& phrase : phrases) {
            veltron_result* result = nullptr;
            benchmark::DoNotOptimize(veltron_recognise_n(game, phrase.data(), phrase.size(), 0, &result));
            veltron_result_free(result);
        }
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / static_cast<double>(rounds * phrases.size());
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// What a bench/bindings script printed, its nanoseconds a phrase; 0 when it failed.
double ScriptNsPerPhrase(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return 0;
    }
    double ns = 0;
    if (std::fscanf(pipe, "%lf", &ns) != 1) {
        ns = 0;
    }
    return pclose(pipe) == 0 ? ns : 0;
}

struct TBindingRun {
    const char* Name;
    std::string Command; // empty when its interpreter or module is missing
    double Ns = 0;
};

// The script's command line: its interpreter with the environment that finds this build's package
// or module and library, then the dictionary, the phrases, the rounds and the 30 commands.
std::string BindingCommand(const std::string& environment, const char* interpreter, const char* script,
                           const std::string& phrasesFile, std::size_t rounds) {
    if (*interpreter == '\0') {
        return {};
    }
    std::string command = environment + " " + Quoted(interpreter) + " " +
                          Quoted(std::string(VELTRON_BINDINGS_BENCH_DIR) + "/" + script) + " " +
                          Quoted(BigFiles().Dictionary) + " " + Quoted(phrasesFile) + " " + std::to_string(rounds);
    for (const std::string& path : GameFiles().Commands) {
        command += " " + Quoted(path);
    }
    return command;
}

void BM_BindingsAgainstC(benchmark::State& state) {
    static const std::unique_ptr<veltron_recogniser, TCloseRecogniser> game(OpenGame(kCommands));
    const std::vector<std::string>& phrases = GamePhrases();
    const std::string phrasesFile = BigFiles().Folder.File("phrases.txt");
    if (std::FILE* file = std::fopen(phrasesFile.c_str(), "w")) {
        for (const std::string& phrase : phrases) {
            std::fprintf(file, "%s\n", phrase.c_str());
        }
        std::fclose(file);
    }
    constexpr std::size_t kRounds = 40;
    const std::string library = "LD_LIBRARY_PATH=" + Quoted(VELTRON_LIBRARY_DIR);
    const std::string modules = std::string(VELTRON_LUA_MODULE_DIR);
    std::vector<TBindingRun> runs = {
        {"python",
         BindingCommand(library + " PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=" + Quoted(VELTRON_PYTHON_PACKAGE_DIR),
                        VELTRON_BENCH_PYTHON, "recognise.py", phrasesFile, kRounds)},
        {"lua54", BindingCommand("LUA_CPATH=" + Quoted(modules + "/5.4/?.so"), VELTRON_BENCH_LUA54, "recognise.lua",
                                 phrasesFile, kRounds)},
        {"luajit", BindingCommand("LUA_CPATH=" + Quoted(modules + "/5.1/?.so"), VELTRON_BENCH_LUAJIT, "recognise.lua",
                                  phrasesFile, kRounds)},
    };
    double bare = 0;
    for (auto _ : state) {
        bare += BareNsPerPhrase(game.get(), phrases, kRounds);
        for (TBindingRun& run : runs) {
            if (!run.Command.empty()) {
                const double ns = ScriptNsPerPhrase(run.Command);
                if (ns == 0) {
                    state.SkipWithError((std::string(run.Name) + " failed: " + run.Command).c_str());
                    return;
                }
                run.Ns += ns;
            }
        }
        bare += BareNsPerPhrase(game.get(), phrases, kRounds);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double c = bare / (2 * iterations);
    state.counters["c_ns"] = c;
    for (const TBindingRun& run : runs) {
        if (!run.Command.empty()) {
            state.counters[std::string(run.Name) + "_ns"] = run.Ns / iterations;
            state.counters[std::string(run.Name) + "_to_c"] = run.Ns / iterations / c;
        }
    }
}
BENCHMARK(BM_BindingsAgainstC)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace veltron
