// veltron_recognise beside the least a program could do with the same words: a plain
// std::unordered_map<std::string, int> of every form of every object, in which each word of the
// phrase is looked up. Both run on the same phrases, in turns of 256, so that a busy machine slows
// them alike; map_ratio is the library's time per phrase over the map's. The game's 30 commands over
// 10 thousand, 100 thousand and a million objects: without the report, with it (report_ratio over
// the time without), and on a million with a scope of 10 and of 100,000 objects (scope_ratio over
// the same phrases unscoped).
#include "bench/lib/game_commands.h"
#include "bench/support/bench_vocabulary.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "veltron/veltron.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltron {
namespace {

using bench::CommandVerbUtf8;
using bench::kCommands;
using bench::SyllablesUtf8;

constexpr std::size_t kPhrases = 4096;
constexpr std::size_t kBatch = 256;

struct TCloseRecogniser {
    void operator()(veltron_recogniser* r) const { veltron_close(r); }
};

// The game over the first `objects` filler objects: its recogniser, every form for the map, and
// phrases naming objects spread over the dictionary, a third with their qualifying word.
struct TGame {
    bench::TScratchFolder Folder{"veltron-bench-against-map"};
    std::unique_ptr<veltron_recogniser, TCloseRecogniser> Recogniser;
    std::unordered_map<std::string, int> Forms;
    std::vector<std::string> Phrases;

    explicit TGame(std::size_t objects) {
        std::vector<std::string> paths;
        for (std::size_t k = 0; k < kCommands; ++k) {
            paths.push_back(Folder.File("command" + std::to_string(k) + ".tem"));
            SaveTemplateFile(bench::GameCommand(k), paths.back());
        }
        std::vector<TItem> items;
        items.reserve(objects);
        for (std::size_t i = 0; i < objects; ++i) {
            items.push_back(bench::FillerObject(i));
            for (const std::size_t stem : {kPrefixStemSlot, kMainStemSlot}) {
                for (std::size_t k = 0; k < kCaseCount; ++k) {
                    const std::string form = items.back()[stem] + items.back()[stem + 1 + k];
                    if (!form.empty()) {
                        Forms.emplace(Cp1251ToUtf8(form), static_cast<int>(i));
                    }
                }
            }
        }
        TItemList list;
        list.Assign(items);
        const std::string dictionary = Folder.File("game.dic");
        SaveDictionaryFile(list, dictionary);
        std::vector<const char*> cPaths;
        for (const std::string& path : paths) {
            cPaths.push_back(path.c_str());
        }
        veltron_recogniser* opened = nullptr;
        if (veltron_open_files(cPaths.data(), cPaths.size(), dictionary.c_str(), &opened, nullptr) == VELTRON_OK) {
            Recogniser.reset(opened);
        }
        std::vector<std::size_t> every(objects);
        for (std::size_t i = 0; i < objects; ++i) {
            every[i] = i;
        }
        Phrases = PhrasesNaming(every);
    }

    // Phrases of every command naming the given objects at random.
    static std::vector<std::string> PhrasesNaming(const std::vector<std::size_t>& objects) {
        std::mt19937_64 random(17);
        std::vector<std::string> phrases;
        for (std::size_t n = 0; n < kPhrases; ++n) {
            const std::size_t i = objects[random() % objects.size()];
            const std::string prefix = i % 3 == 0 ? "кр" + SyllablesUtf8(i / 3) + "ый " : std::string();
            phrases.push_back(CommandVerbUtf8(random() % kCommands) + " " + prefix + "пред" + SyllablesUtf8(i));
        }
        return phrases;
    }
};

const TGame& Game(std::size_t objects) {
    static std::map<std::size_t, std::unique_ptr<TGame>> games;
    std::unique_ptr<TGame>& game = games[objects];
    if (!game) {
        game = std::make_unique<TGame>(objects);
    }
    return *game;
}

// The map's work for one phrase: each word, up to each space, looked up.
int MapLookUps(const std::unordered_map<std::string, int>& forms, const std::string& phrase, std::string& word) {
    int found = 0;
    for (std::size_t start = 0; start <= phrase.size();) {
        const std::size_t end = std::min(phrase.find(' ', start), phrase.size());
        word.assign(phrase, start, end - start);
        const auto it = forms.find(word);
        found += it == forms.end() ? 0 : it->second;
        start = end + 1;
    }
    return found;
}

enum TVariant : int { kPlain, kWithReport, kScopeOfTen, kScopeOfHundredThousand };

// The time of a batch of recognitions, in seconds; false when one was not recognised.
bool RecogniseBatch(const TGame& game, const std::vector<std::string>& phrases, std::size_t first, unsigned flags,
                    const std::vector<std::size_t>* scope, std::chrono::duration<double>& took) {
    bool allRecognised = true;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kBatch; ++i) {
        const std::string& phrase = phrases[(first + i) % phrases.size()];
        veltron_result* result = nullptr;
        veltron_status status = VELTRON_OK;
        if (scope == nullptr) {
            status = veltron_recognise_n(game.Recogniser.get(), phrase.data(), phrase.size(), flags, &result);
        } else {
            status = veltron_recognise_scope(game.Recogniser.get(), phrase.data(), phrase.size(), scope->data(),
                                             scope->size(), flags, &result);
        }
        allRecognised = allRecognised && status == VELTRON_OK && veltron_result_outcome(result) == VELTRON_RECOGNISED;
        veltron_result_free(result);
    }
    took += std::chrono::steady_clock::now() - start;
    return allRecognised;
}

void BM_RecogniseAgainstMap(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    const auto variant = static_cast<TVariant>(state.range(1));
    const TGame& game = Game(objects);
    if (!game.Recogniser) {
        state.SkipWithError("the game did not load");
        return;
    }
    // A scope of objects spread over the dictionary; its phrases name objects in it, so that each is
    // recognised with the scope and without.
    std::vector<std::size_t> scope;
    std::vector<std::string> phrases = game.Phrases;
    if (variant == kScopeOfTen || variant == kScopeOfHundredThousand) {
        const std::size_t size = std::min<std::size_t>(variant == kScopeOfTen ? 10 : 100'000, objects);
        for (std::size_t i = 0; i < size; ++i) {
            scope.push_back(i * (objects / size));
        }
        phrases = TGame::PhrasesNaming(scope);
    }
    std::chrono::duration<double> plain{};
    std::chrono::duration<double> asked{};
    std::chrono::duration<double> map{};
    std::string word;
    std::size_t next = 0;
    bool recognised = true;
    for (auto _ : state) {
        recognised = RecogniseBatch(game, phrases, next, 0, nullptr, plain) && recognised;
        if (variant == kWithReport) {
            recognised = RecogniseBatch(game, phrases, next, VELTRON_WITH_REPORT, nullptr, asked) && recognised;
        } else if (!scope.empty()) {
            recognised = RecogniseBatch(game, phrases, next, 0, &scope, asked) && recognised;
        }
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (std::size_t i = 0; i < kBatch; ++i) {
            found += MapLookUps(game.Forms, phrases[(next + i) % phrases.size()], word);
        }
        benchmark::DoNotOptimize(found);
        map += std::chrono::steady_clock::now() - start;
        next += kBatch;
    }
    if (!recognised) {
        state.SkipWithError("a phrase was not recognised");
    }
    const auto done = static_cast<double>(state.iterations() * kBatch);
    state.counters["library_ns"] = plain.count() / done * 1e9;
    state.counters["map_ns"] = map.count() / done * 1e9;
    state.counters["map_ratio"] = plain.count() / map.count();
    if (variant == kWithReport) {
        state.counters["report_ns"] = asked.count() / done * 1e9;
        state.counters["report_ratio"] = asked.count() / plain.count();
    } else if (!scope.empty()) {
        state.counters["scope_ns"] = asked.count() / done * 1e9;
        state.counters["scope_ratio"] = asked.count() / plain.count();
    }
}
BENCHMARK(BM_RecogniseAgainstMap)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {kPlain, kWithReport}})
    ->ArgNames({"objects", "variant"})
    ->MinTime(1.0);
BENCHMARK(BM_RecogniseAgainstMap)
    ->ArgsProduct({{1'000'000}, {kScopeOfTen, kScopeOfHundredThousand}})
    ->ArgNames({"objects", "variant"})
    ->MinTime(1.0);

} // namespace
} // namespace veltron
