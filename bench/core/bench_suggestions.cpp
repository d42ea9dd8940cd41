// The near forms offered for an unknown word, on the command-line benchmark's dictionary of random
// stems: one word once the case's list is built, and the first word, which builds it.
#include "bench/core/random_stems.h"
#include "core/suggestions.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace veltron::bench {
namespace {

constexpr std::size_t kAccusative = 3;

TItemList RandomStemList(std::size_t objects) {
    const std::vector<TItem>& all = RandomStemObjects();
    TItemList items;
    items.Assign(std::vector<TItem>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(objects)));
    return items;
}

// A typo of the last object's main form: its last two letters swapped and one letter added.
std::string Typo(const TItemList& items) {
    std::string word(items.Slot(items.size() - 1, kMainStemSlot));
    word.append(items.Slot(items.size() - 1, kMainStemSlot + 1 + kAccusative));
    std::swap(word[word.size() - 1], word[word.size() - 2]);
    word.insert(1, 1, word[1]);
    return word;
}

void BM_SuggestWord(benchmark::State& state) {
    const TItemList items = RandomStemList(static_cast<std::size_t>(state.range(0)));
    items.PrepareLookups(std::vector<std::size_t>{kAccusative});
    const TFormSuggester suggester;
    const std::string typo = Typo(items);
    std::size_t offered = suggester.Suggest(items, typo, kAccusative).size();
    for (auto _ : state) {
        offered = suggester.Suggest(items, typo, kAccusative).size();
        benchmark::DoNotOptimize(offered);
    }
    if (offered == 0) {
        state.SkipWithError("nothing offered");
    }
    // Against what the dictionary holds with its look-ups for the case.
    state.counters["memory_ratio"] = static_cast<double>(suggester.MemoryBytes()) /
                                     static_cast<double>(items.StorageBytes() + items.IndexMemoryBytes());
    state.counters["offered"] = static_cast<double>(offered);
}
BENCHMARK(BM_SuggestWord)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_FirstSuggestion(benchmark::State& state) {
    const TItemList items = RandomStemList(static_cast<std::size_t>(state.range(0)));
    const std::string typo = Typo(items);
    for (auto _ : state) {
        const TFormSuggester suggester;
        benchmark::DoNotOptimize(suggester.Suggest(items, typo, kAccusative).size());
    }
}
BENCHMARK(BM_FirstSuggestion)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron::bench
