// The passes over a million objects' records that a first look-up after a load makes: the record
// starts found in the bytes, and a scan for a form that only the last object has. One thread, so
// that a change to the per-byte work shows apart from how the passes share the cores.
#include "bench/core/random_stems.h"
#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/internal/form_index.h"
#include "core/internal/record_scan.h"
#include "core/model.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace veltron {
namespace {

using bench::NounObject;
using bench::Syllables;

constexpr std::size_t kObjects = 1'000'000;

// As the dictionary of the command-line benchmark: every third object with a qualifying word,
// the old chest last.
const TItemList& BigList() {
    static const TItemList list = [] {
        std::vector<TItem> items;
        items.reserve(kObjects);
        for (std::size_t i = 0; i + 1 < kObjects; ++i) {
            items.push_back(NounObject(i % 3 == 0 ? Cp1251("кр") + Syllables(i / 3) : std::string(), Syllables(i)));
        }
        items.push_back(NounObject(Cp1251("стар"), Cp1251("сундук")));
        TItemList made;
        made.Assign(items);
        return made;
    }();
    return list;
}

template <record_scan::TZeroSearch Search> void BM_MarkRecordStarts(benchmark::State& state) {
    const std::string_view bytes = *BigList().ContiguousRecords();
    std::vector<std::uint64_t> starts(BigList().size());
    for (auto _ : state) {
        record_scan::MarkRecordStarts<Search>(bytes.data(), 0, bytes.size(), 0, starts, kItemSlots);
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MarkRecordStarts<record_scan::TZeroSearch::Words>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkRecordStarts<record_scan::TZeroSearch::Vector>)->Unit(benchmark::kMillisecond);

// The look-ups of the worked example's phrase: the qualifying word, then the main word; in records
// known to lie back to back, and record by record as after edits.
void BM_ScanForLastForm(benchmark::State& state) {
    const TItemList& list = BigList();
    const std::string_view bytes = *list.ContiguousRecords();
    std::vector<std::uint64_t> starts(list.size());
    record_scan::MarkRecordStarts(bytes.data(), 0, bytes.size(), 0, starts, kItemSlots);
    const TRecords records{bytes.data(), starts, state.range(1) != 0};
    const std::size_t stemSlot = state.range(0) == 0 ? kPrefixStemSlot : kMainStemSlot;
    const std::string word = state.range(0) == 0 ? Cp1251("старый") : Cp1251("сундук");
    SetBuildPolicy({.ParallelFrom = kObjects + 1});
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanForForm(records, stemSlot, word, 3));
    }
    SetBuildPolicy({});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanForLastForm)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The build of the accusative's two tables (prefix and main forms) in a list of random stems,
// where many forms are not new, on as many threads as given (0: as a look-up would).
void BM_BuildAccusativeTables(benchmark::State& state) {
    static const TItemList list = [] {
        TItemList made;
        made.Assign(bench::RandomStemObjects());
        return made;
    }();
    const std::string_view bytes = *list.ContiguousRecords();
    std::vector<std::uint64_t> starts(list.size());
    record_scan::MarkRecordStarts(bytes.data(), 0, bytes.size(), 0, starts, kItemSlots);
    const TRecords records{bytes.data(), starts, true};
    if (state.range(0) != 0) {
        SetBuildPolicy({.MaxThreads = static_cast<unsigned>(state.range(0))});
    }
    const std::array<std::size_t, 1> accusative = {3};
    for (auto _ : state) {
        TFormIndex index;
        index.Prepare(records, accusative);
        benchmark::DoNotOptimize(index.MemoryBytes());
    }
    SetBuildPolicy({});
}
BENCHMARK(BM_BuildAccusativeTables)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 00 bytes counted, the least a pass over the bytes costs: how fast this machine reads them.
void BM_CountZeros(benchmark::State& state) {
    const std::string_view bytes = *BigList().ContiguousRecords();
    for (auto _ : state) {
        benchmark::DoNotOptimize(record_scan::CountZeros(bytes.data(), bytes.data() + bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CountZeros)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron
