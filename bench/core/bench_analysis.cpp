// The analysis of the worked example's phrase against big dictionaries, and of a phrase of a
// million spaces. The example's two objects stand at the end of the dictionary, so that every
// look-up would have to pass all the others in a scan.
#include "bench/core/random_stems.h"
#include "bench/support/bench_vocabulary.h"
#include "core/analysis.h"
#include "core/codepage.h"
#include "core/model.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace veltron {
namespace {

using bench::FillerObject;
using bench::NounObject;

struct TExample {
    TCommand Command;
    std::vector<TItem> Items;
};

TExample MakeExample(std::size_t objects) {
    TExample example;
    example.Command = bench::ExampleCommand({Cp1251("открыть"), Cp1251("отопри")});
    for (std::size_t i = 0; i + 2 < objects; ++i) {
        example.Items.push_back(FillerObject(i));
    }
    example.Items.push_back(NounObject("", Cp1251("ключ")));
    example.Items.push_back(NounObject(Cp1251("стар"), Cp1251("сундук")));
    return example;
}

// Built once per size and shared by the runs, since making a million objects takes a while.
const TExample& Example(std::size_t objects) {
    static std::map<std::size_t, TExample> examples;
    auto it = examples.find(objects);
    if (it == examples.end()) {
        it = examples.emplace(objects, MakeExample(objects)).first;
    }
    return it->second;
}

const std::string& ExamplePhrase() {
    static const std::string phrase = Cp1251("Открыть  старый сундук ");
    return phrase;
}

// Counts lines without keeping them, as a window would append them.
struct TLineCounter {
    std::size_t Lines = 0;
    void operator()(const std::string& line) {
        ++Lines;
        benchmark::DoNotOptimize(line.data());
    }
};

// Steady state: the indexes are built by the first check and reused by every later one.
void BM_ExamplePhrase(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    TExample example = Example(objects);
    TItemList items;
    items.Assign(example.Items);
    TLineCounter counter;
    const TReportSink sink = [&counter](const std::string& line) { counter(line); };
    AnalysePhrase(ExamplePhrase(), example.Command, items, sink);
    for (auto _ : state) {
        const TOutcome outcome = AnalysePhrase(ExamplePhrase(), example.Command, items, sink);
        benchmark::DoNotOptimize(outcome);
    }
    if (example.Command.Parameters != std::vector<std::size_t>{objects - 1, objects - 1}) {
        state.SkipWithError("wrong result");
    }
    state.counters["index_MB"] = static_cast<double>(items.IndexMemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExamplePhrase)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The first check after a dictionary load, which builds the two indexes that the phrase needs.
void BM_FirstCheckAfterLoad(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    TExample example = Example(objects);
    TItemList items;
    TLineCounter counter;
    const TReportSink sink = [&counter](const std::string& line) { counter(line); };
    for (auto _ : state) {
        state.PauseTiming();
        items.Assign(example.Items);
        state.ResumeTiming();
        const TOutcome outcome = AnalysePhrase(ExamplePhrase(), example.Command, items, sink);
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["index_MB"] = static_cast<double>(items.IndexMemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirstCheckAfterLoad)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Building the tables of one case (both kinds of form) or of all six at once, as a library does
// at load: one pass over the objects for each group of tables, the groups on a few threads.
template <typename TMakeObjects> void PrepareLookupsOf(benchmark::State& state, const TMakeObjects& makeObjects) {
    const auto cases = static_cast<std::size_t>(state.range(0));
    std::vector<std::size_t> caseIndexes;
    for (std::size_t k = 0; k < cases; ++k) {
        caseIndexes.push_back((3 + k) % kCaseCount);
    }
    TItemList items;
    for (auto _ : state) {
        state.PauseTiming();
        items.Assign(makeObjects());
        state.ResumeTiming();
        items.PrepareLookups(caseIndexes);
    }
    state.counters["index_MB"] = static_cast<double>(items.IndexMemoryBytes()) / (1024.0 * 1024.0);
}

void BM_PrepareLookups(benchmark::State& state) {
    PrepareLookupsOf(state, [] { return Example(1'000'000).Items; });
}
BENCHMARK(BM_PrepareLookups)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// The same on a list where many forms are not new: each of those is compared with the earlier
// object that has it, somewhere in the list.
void BM_PrepareLookupsRandomStems(benchmark::State& state) {
    PrepareLookupsOf(state, [] { return bench::RandomStemObjects(); });
}
BENCHMARK(BM_PrepareLookupsRandomStems)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// Look-ups of one word in each of the twelve kinds of form, so that every index is built: the
// memory that a dictionary's indexes can take at most.
void BM_LookUpEveryForm(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    TItemList items;
    items.Assign(Example(objects).Items);
    const std::string word = Cp1251("сундуком");
    for (std::size_t k = 0; k < kCaseCount; ++k) { // builds all twelve indexes
        benchmark::DoNotOptimize(items.FindPrefix(word, k));
        benchmark::DoNotOptimize(items.FindMainWord(word, k));
    }
    for (auto _ : state) {
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            benchmark::DoNotOptimize(items.FindPrefix(word, k));
            benchmark::DoNotOptimize(items.FindMainWord(word, k));
        }
    }
    state.counters["index_MB"] = static_cast<double>(items.IndexMemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LookUpEveryForm)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// What a plain scan in list order costs, for comparison: one look-up of the last object.
void BM_ScanForLastObject(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    const TExample& example = Example(objects);
    const std::string word = Cp1251("сундук");
    for (auto _ : state) {
        std::ptrdiff_t found = -1;
        for (std::size_t i = 0; i < example.Items.size(); ++i) {
            const TItem& item = example.Items[i];
            if (item[kMainStemSlot].size() + item[kMainStemSlot + 4].size() == word.size() &&
                item[kMainStemSlot] + item[kMainStemSlot + 4] == word) {
                found = static_cast<std::ptrdiff_t>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanForLastObject)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A pasted phrase of a million spaces followed by a verb.
void BM_MillionSpaces(benchmark::State& state) {
    TExample example = Example(1'000);
    TItemList items;
    items.Assign(example.Items);
    const std::string phrase = std::string(1'000'000, ' ') + Cp1251("открыть");
    TLineCounter counter;
    const TReportSink sink = [&counter](const std::string& line) { counter(line); };
    for (auto _ : state) {
        const TOutcome outcome = AnalysePhrase(phrase, example.Command, items, sink);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_MillionSpaces)->Unit(benchmark::kMillisecond);

// A million spaces between the words of the example phrase.
void BM_MillionSpacesBetweenWords(benchmark::State& state) {
    TExample example = Example(1'000);
    TItemList items;
    items.Assign(example.Items);
    const std::string gap(333'333, ' ');
    const std::string phrase = Cp1251("открыть") + gap + Cp1251("старый") + gap + Cp1251("сундук") + gap;
    TLineCounter counter;
    const TReportSink sink = [&counter](const std::string& line) { counter(line); };
    for (auto _ : state) {
        const TOutcome outcome = AnalysePhrase(phrase, example.Command, items, sink);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_MillionSpacesBetweenWords)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron
