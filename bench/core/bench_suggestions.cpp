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

// A typo of an object's main form: its last two letters swapped and one letter added.
std::string Typo(const TItemList& items, std::size_t object) {
    std::string word(items.Slot(object, kMainStemSlot));
    word.append(items.Slot(object, kMainStemSlot + 1 + kAccusative));
    std::swap(word[word.size() - 1], word[word.size() - 2]);
    word.insert(1, 1, word[1]);
    return word;
}

// Typos of many objects, more than the suggester remembers, so that every word is looked up anew.
void BM_SuggestWord(benchmark::State& state) {
    const TItemList items = RandomStemList(static_cast<std::size_t>(state.range(0)));
    items.PrepareLookups(std::vector<std::size_t>{kAccusative});
    const TFormSuggester suggester;
    std::vector<std::string> typos;
    for (std::size_t i = 0; i < 2048; ++i) {
        typos.push_back(Typo(items, items.size() - 1 - i * 37));
    }
    std::size_t offered = suggester.Suggest(items, typos.front(), kAccusative).size();
    std::size_t next = 0;
    for (auto _ : state) {
        offered += suggester.Suggest(items, typos[next++ % typos.size()], kAccusative).size();
        benchmark::DoNotOptimize(offered);
    }
    if (offered == 0) {
        state.SkipWithError("nothing offered");
    }
    // Against what the dictionary holds with its look-ups for the case.
    state.counters["memory_ratio"] = static_cast<double>(suggester.MemoryBytes()) /
                                     static_cast<double>(items.StorageBytes() + items.IndexMemoryBytes());
}
BENCHMARK(BM_SuggestWord)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_FirstSuggestion(benchmark::State& state) {
    const TItemList items = RandomStemList(static_cast<std::size_t>(state.range(0)));
    const std::string typo = Typo(items, items.size() - 1);
    for (auto _ : state) {
        const TFormSuggester suggester;
        benchmark::DoNotOptimize(suggester.Suggest(items, typo, kAccusative).size());
    }
}
BENCHMARK(BM_FirstSuggestion)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron::bench
