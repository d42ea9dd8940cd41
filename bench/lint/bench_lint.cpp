// The vocabulary checks on a dictionary of a million distinct objects (every third with a
// qualifying word) and 50 templates in three cases, each template reachable, so that every one
// is tried. A fresh list per run: the tries build the list's look-up tables, and they count.
#include "codepage.h"
#include "lint.h"
#include "model.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace veltron {
namespace {

std::string Syllables(std::size_t number) {
    static const std::array<std::string, 16> kSyllables = {
        Cp1251("ба"), Cp1251("ве"), Cp1251("го"), Cp1251("ду"), Cp1251("жи"), Cp1251("зо"), Cp1251("ки"), Cp1251("ло"),
        Cp1251("ме"), Cp1251("но"), Cp1251("пу"), Cp1251("ра"), Cp1251("си"), Cp1251("ту"), Cp1251("фе"), Cp1251("ха")};
    std::string stem;
    do {
        stem += kSyllables[number % kSyllables.size()];
        number /= kSyllables.size();
    } while (number != 0);
    return stem;
}

TItem Object(std::size_t number) {
    static const std::array<std::string, kCaseCount> kNoun = {"", Cp1251("а"),  Cp1251("у"),
                                                              "", Cp1251("ом"), Cp1251("е")};
    static const std::array<std::string, kCaseCount> kAdjective = {Cp1251("ый"), Cp1251("ого"), Cp1251("ому"),
                                                                   Cp1251("ый"), Cp1251("ым"),  Cp1251("ом")};
    TItem item{};
    item[kMainStemSlot] = Cp1251("пред") + Syllables(number);
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        item[kMainStemSlot + 1 + k] = kNoun[k];
    }
    if (number % 3 == 0) {
        item[kPrefixStemSlot] = Cp1251("кр") + Syllables(number / 3);
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            item[kPrefixStemSlot + 1 + k] = kAdjective[k];
        }
    }
    return item;
}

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
        items.push_back(Object(i));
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
        list.Add(Object(i));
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

} // namespace
} // namespace veltron
