// The native library's side of the web package's speed figures (web/bench/speed.js runs both in
// one go): a vocabulary opened from memory with its look-up tables built, and phrases recognised
// with their report as JSON and without it, on the files named:
//   bench_web_baseline [--templates FOLDER] [--dictionary FILE] [--phrases FILE] [benchmark flags]
// Without them: the examples and a few of their phrases.
#include "veltron/veltron.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Owns a file's name and contents, so that the library can be handed pointers into memory and no
// disk read falls inside a timed loop.
struct TNamedBytes {
    std::string Name;
    std::string Bytes;
};

std::string ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, with no newline translation; an empty file
    // gives an empty string, and only a file that cannot be opened throws.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TWorkload {
    std::vector<TNamedBytes> Templates;
    TNamedBytes Dictionary;
    std::vector<std::string> Phrases;
};

// The one set of inputs that the benchmarks share, created on first use. Load fills it before they
// run; changing it later could leave pointers taken by Files dangling.
TWorkload& Workload() {
    static TWorkload workload;
    return workload;
}

// The entries borrow the names and bytes of the argument, so its strings must stay alive and
// unchanged while the result is in use.
std::vector<veltron_file> Files(const std::vector<TNamedBytes>& files) {
    std::vector<veltron_file> out;
    for (const TNamedBytes& file : files) {
        out.push_back({file.Name.c_str(), file.Bytes.data(), file.Bytes.size()});
    }
    return out;
}

// Opens the shared workload and builds its look-up tables; the caller must pass the recogniser to
// veltron_close.
veltron_recogniser* OpenPrepared() {
    const std::vector<veltron_file> templates = Files(Workload().Templates);
    const veltron_file dictionary{Workload().Dictionary.Name.c_str(), Workload().Dictionary.Bytes.data(),
                                  Workload().Dictionary.Bytes.size()};
    veltron_recogniser* r = nullptr;
    // The order matters: the short circuit lets veltron_prepare run only on a recogniser that has
    // opened.
    if (veltron_open_memory(templates.data(), templates.size(), &dictionary, &r, nullptr) != VELTRON_OK ||
        veltron_prepare(r) != VELTRON_OK) {
        throw std::runtime_error("the vocabulary does not open");
    }
    return r;
}

// Each iteration times opening, preparing and closing together, since the close is inside the loop
// too.
void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        veltron_recogniser* r = OpenPrepared();
        benchmark::DoNotOptimize(r);
        veltron_close(r);
    }
}

// Per phrase: the phrases in turn, one each iteration.
void BM_RecogniseJson(benchmark::State& state) {
    // Opened ahead of the loop, so that its cost stays out of the time per phrase.
    veltron_recogniser* r = OpenPrepared();
    const std::vector<std::string>& phrases = Workload().Phrases;
    std::size_t next = 0;
    for (auto _ : state) {
        char* json = veltron_recognise_json(r, phrases[next].c_str());
        benchmark::DoNotOptimize(json);
        veltron_free_string(json);
        // Wraps to the first phrase after the last: with five phrases, next runs 0, 1, 2, 3, 4, 0.
        next = (next + 1) % phrases.size();
    }
    veltron_close(r);
}

void BM_RecogniseWithoutReport(benchmark::State& state) {
    veltron_recogniser* r = OpenPrepared();
    const std::vector<std::string>& phrases = Workload().Phrases;
    std::size_t next = 0;
    for (auto _ : state) {
        veltron_result* result = nullptr;
        // The flags are 0, so no report is requested; the outcome is then read directly, with no
        // JSON made.
        veltron_recognise_n(r, phrases[next].data(), phrases[next].size(), 0, &result);
        benchmark::DoNotOptimize(veltron_result_outcome(result));
        veltron_result_free(result);
        next = (next + 1) % phrases.size();
    }
    veltron_close(r);
}

void Load(const std::string& templates, const std::string& dictionary, const std::string& phrases) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(templates)) {
        if (entry.path().extension() == ".tem") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting gives the library the templates in the
    // same order on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        // The stem drops the extension, so take.tem is named take, while the dictionary below
        // keeps its full file name.
        Workload().Templates.push_back({file.stem().string(), ReadAll(file)});
    }
    Workload().Dictionary = {std::filesystem::path(dictionary).filename().string(), ReadAll(dictionary)};
    if (phrases.empty()) {
        Workload().Phrases = {"взять книгу со стола", "отопри старый сундук ключом", "положи книгу на стол",
                              "взять шкаф", "прыгнуть"};
    } else {
        std::istringstream lines(ReadAll(phrases));
        // Each line is one phrase, including a last line without a newline; a blank line becomes
        // an empty phrase.
        for (std::string line; std::getline(lines, line);) {
            Workload().Phrases.push_back(line);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string templates = VELTRON_EXAMPLES_DIR;
    std::string dictionary = std::string(VELTRON_EXAMPLES_DIR) + "/veltron.dic";
    std::string phrases;
    // Starts with the program name because benchmark::Initialize expects an argv-shaped array and
    // skips its first entry.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option consumes the argument after it: --phrases p.txt --benchmark_filter=Json sets
        // phrases to p.txt and leaves the filter in rest. An option in last place has no value and
        // goes to rest as well.
        if ((arg == "--templates" || arg == "--dictionary" || arg == "--phrases") && i + 1 < argc) {
            (arg == "--templates" ? templates : arg == "--dictionary" ? dictionary : phrases) = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Runs after the whole command line is read, so the options may come in any order, and before
    // the benchmarks, which read the workload.
    Load(templates, dictionary, phrases);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RegisterBenchmark("BM_Open", BM_Open)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RecogniseJson", BM_RecogniseJson);
    benchmark::RegisterBenchmark("BM_RecogniseWithoutReport", BM_RecogniseWithoutReport);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
