// The case forms and verb forms: the time per text (target at most 50 µs) and the table's load time and memory
// (targets at most 20 ms and 15 MB).
#include "core/codepage.h"
#include "morphology/case_forms.h"
#include "morphology/verb_forms.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace veltron::morphology {
namespace {

std::vector<std::string> Texts(std::initializer_list<const char*> texts) {
    std::vector<std::string> out;
    for (const char* text : texts) {
        out.push_back(Cp1251(text));
    }
    return out;
}

void RunTexts(benchmark::State& state, const std::vector<std::string>& texts, const TFormsOptions& options) {
    const TFormsTable& table = TFormsTable::BuiltIn();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormsFromNominative(table, texts[i++ % texts.size()], options));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormsOfANoun(benchmark::State& state) {
    RunTexts(state, Texts({"сундук", "дверь", "замок", "ножницы", "пальто", "лев"}), {});
}
BENCHMARK(BM_FormsOfANoun);

void BM_FormsOfAnAdjectiveAndNoun(benchmark::State& state) {
    RunTexts(state, Texts({"старый сундук", "синяя дверь", "медвежий угол", "большие часы", "запертая дверь"}), {});
}
BENCHMARK(BM_FormsOfAnAdjectiveAndNoun);

// Compounds, two nouns, a postposed adjective, plurals, a lone adjective, and forms other than the
// nominative, which are led back to it.
void BM_FormsOfOtherShapes(benchmark::State& state) {
    RunTexts(state,
             Texts({"диван-кровать", "кощей бессмертный", "змей горыныч", "мешок золота", "пчёлы", "больной", "книгу",
                    "старого сундука"}),
             {});
}
BENCHMARK(BM_FormsOfOtherShapes);

void BM_FormsGuessed(benchmark::State& state) {
    TFormsOptions options;
    options.GuessOnly = true;
    RunTexts(state, Texts({"сундучок", "шкатулка", "подсвечник", "бурдастый шмотан"}), options);
}
BENCHMARK(BM_FormsGuessed);

// A hyphenated word of N parts (стол-стол-...): the time grows with N, not with its square.
void BM_FormsOfAHyphenatedWord(benchmark::State& state) {
    const TFormsTable& table = TFormsTable::BuiltIn();
    std::string word = Cp1251("стол");
    for (std::int64_t i = 1; i < state.range(0); ++i) {
        word += Cp1251("-стол");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormsFromNominative(table, word));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FormsOfAHyphenatedWord)->RangeMultiplier(2)->Range(50, 800)->Complexity();

// The command forms of a verb, found and guessed.
void BM_VerbForms(benchmark::State& state) {
    const TFormsTable& table = TFormsTable::BuiltIn();
    const auto verbs = Texts({"взять", "открыть", "одеться", "разрезать", "прошмыгнуться"});
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VerbForms(table, verbs[i++ % verbs.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerbForms);

// Inflating and indexing the built-in table, as its first use does; the memory it then holds.
void BM_LoadTable(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TFormsTable table = TFormsTable::FromCompressed(TFormsTable::BuiltInCompressed());
        bytes = table.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["memory_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["compressed_MB"] = static_cast<double>(TFormsTable::BuiltInCompressed().size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltron::morphology
