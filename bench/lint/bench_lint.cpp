// The vocabulary checks on a dictionary of a million distinct objects (every third with a
// qualifying word) and 50 templates in three cases, each template reachable, so that every one
// is tried. A fresh list per run: the tries build the list's look-up tables, and they count.
#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"
#include "lint/lint.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace veltron {
namespace {

using bench::FillerObject;
using bench::Syllables;

// Templates of two or three elements in ВП, РП and ТП, each with a constant of its own.
TCommand Templates(std::size_t count) {
    const auto& codes = CaseCodes();
    TCommand command;
    command.Verbs = {Cp1251("взять"), Cp1251("возьми"), Cp1251("положить")};
    for (std::size_t t = 0; t < count; ++t) {
        const std::string constant = Cp1251("при") + Syllables(t);
        TTemplate tmpl;
        switch (t % 3) {
        case 0:
            tmpl.Elements = {{kObjectElement, codes[3]}, {kConstantElement, constant}};
            break;
        case 1:
            tmpl.Elements = {{kObjectElement, codes[3]}, {kConstantElement, constant}, {kObjectElement, codes[1]}};
            break;
        default:
            tmpl.Elements = {{kObjectElement, codes[3]}, {kConstantElement, constant}, {kObjectElement, codes[4]}};
            break;
        }
        command.Templates.push_back(std::move(tmpl));
    }
    return command;
}

void BM_LintVocabulary(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    std::vector<TItem> items;
    items.reserve(objects);
    for (std::size_t i = 0; i < objects; ++i) {
        items.push_back(FillerObject(i));
    }
    const TCommand command = Templates(50);
    std::size_t findings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TItemList list;
        list.Assign(items);
        state.ResumeTiming();
        findings = LintVocabulary(command, list).size();
        benchmark::DoNotOptimize(findings);
        state.PauseTiming();
        list = TItemList();
        state.ResumeTiming();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
// The same with every look-up table of the used cases built beforehand, as a loaded recogniser has
// them: what the tries cost without building any.
void BM_LintVocabularyLookupsPrepared(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    TItemList list;
    for (std::size_t i = 0; i < objects; ++i) {
        list.Add(FillerObject(i));
    }
    const TCommand command = Templates(50);
    const std::array<std::size_t, 3> usedCases = {1, 3, 4};
    list.PrepareLookups(usedCases);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LintVocabulary(command, list));
    }
}
BENCHMARK(BM_LintVocabularyLookupsPrepared)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LintVocabulary)->Arg(1'000'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A hostile vocabulary: 255 templates, each of 255 object elements in ИП, over one object whose
// main form is `range(0)` bytes long. Every template but the first is unreachable, and each one's
// trial phrase names that long form 255 times.
void BM_LintLongFormTemplates(benchmark::State& state) {
    constexpr std::size_t kTemplates = 255;
    constexpr std::size_t kElements = 255;
    TCommand command;
    command.Verbs = {Cp1251("взять")};
    TTemplate tmpl;
    tmpl.Elements.assign(kElements, TElement{kObjectElement, CaseCodes()[0]});
    command.Templates.assign(kTemplates, tmpl);
    TItem object{};
    object[kMainStemSlot] = std::string(static_cast<std::size_t>(state.range(0)), Cp1251("я")[0]);
    TItemList list;
    list.Add(object);
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = 0;
        // Through the sink, as the command line takes them: each finding names the long phrase.
        LintVocabulary(command, list, [&findings](const TLintFinding& finding) {
            benchmark::DoNotOptimize(finding.Message.data());
            ++findings;
        });
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_LintLongFormTemplates)
    ->Arg(1'000)
    ->Arg(30'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace veltron
