// The library on its own terms. Recognise without the report against a million objects, on one
// thread and on eight sharing one recogniser (compare items_per_second of threads:1 and threads:8),
// and the C interface's JSON result beside `veltron-cli check --json` run in-process on the same
// phrases (compare the two per-phrase times).
#include "bench/support/bench_vocabulary.h"
#include "cli/commands.h"
#include "core/analysis.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "veltron/recogniser.h"
#include "veltron/veltron.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace veltron {
namespace {

constexpr std::size_t kObjects = 1'000'000;
constexpr std::size_t kPhrases = 4096;

using bench::SyllablesUtf8;

// A million objects and the worked example's templates (ВП «ключом»; ВП), as files.
struct TBigVocabulary {
    bench::TScratchFolder Folder{"veltron-bench-library"};
    std::string Templates;
    std::string Dictionary;

    TBigVocabulary() {
        Templates = Folder.File("big.tem");
        Dictionary = Folder.File("big.dic");
        SaveTemplateFile(bench::ExampleCommand({Cp1251("открыть"), Cp1251("взять")}), Templates);
        std::vector<TItem> items;
        items.reserve(kObjects);
        for (std::size_t i = 0; i < kObjects; ++i) {
            items.push_back(bench::FillerObject(i));
        }
        TItemList list;
        list.Assign(items);
        SaveDictionaryFile(list, Dictionary);
    }
};

const TBigVocabulary& BigFiles() {
    static const TBigVocabulary files;
    return files;
}

const TRecogniser& BigRecogniser() {
    static const TRecogniser recogniser(BigFiles().Templates, BigFiles().Dictionary);
    return recogniser;
}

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

const std::string kExampleTemplates = std::string(VELTRON_EXAMPLES_DIR) + "/veltron.tem";
const std::string kExampleDictionary = std::string(VELTRON_EXAMPLES_DIR) + "/veltron.dic";

void BM_RecogniseJson(benchmark::State& state) {
    struct TClose {
        void operator()(veltron_recogniser* r) const { veltron_close(r); }
    };
    const std::unique_ptr<veltron_recogniser, TClose> recogniser(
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

} // namespace
} // namespace veltron
