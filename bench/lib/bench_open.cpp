// Opening a vocabulary of a million objects and one command, as a game does at its start, in one
// run beside its yardsticks:
// - `wc -l` of the dictionary file: reading it once, 128 KiB at a time, counting its line ends;
// - the open of a game that wants no pause later (veltron_open_files, then veltron_prepare, as
//   VELTRON_OPEN_PREPARE does): every table the command needs, the tables of the other cases and
//   the near forms, which a first word found in no object would otherwise wait for;
// - the open of today, veltron_open_files alone, then the first phrase after it.
// Counters: each one's milliseconds, open_to_wc and prepared_open_to_wc (the opens over wc -l),
// open_to_prepared_open, and the memory over the file's size: what the process holds after the
// open (resident_to_file) and at its peak during it (peak_to_file). Run it under `taskset -c 0,1`
// for the figures on two cores.
#include "bench/lib/big_vocabulary.h"
#include "veltron/veltron.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

namespace veltron {
namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The resident and the peak resident memory of the process (VmRSS and VmHWM of /proc/self/status).
struct TResident {
    double Bytes = 0;
    double PeakBytes = 0;
};

TResident Resident() {
    std::ifstream status("/proc/self/status");
    TResident resident;
    for (std::string line; std::getline(status, line);) {
        const auto kilobytes = [&line] { return std::stod(line.substr(line.find(':') + 1)) * 1024.0; };
        if (line.starts_with("VmRSS:")) {
            resident.Bytes = kilobytes();
        } else if (line.starts_with("VmHWM:")) {
            resident.PeakBytes = kilobytes();
        }
    }
    return resident;
}

// Gives freed memory back and starts a new peak from what the process holds now.
void StartMeasuring() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What wc -l does: the file read 128 KiB at a time, its line ends counted.
double WcMilliseconds(const std::string& path) {
    const TClock::time_point start = TClock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::array<char, 128 * 1024> buffer{};
    std::size_t lines = 0;
    for (std::size_t read = 0; file != nullptr && (read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        lines += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + read, '\n'));
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    benchmark::DoNotOptimize(lines);
    return MillisecondsSince(start);
}

struct TOpenCost {
    double Milliseconds = 0;
    double FirstPhraseMilliseconds = 0;
    double ResidentBytes = 0; // after the open, over what the process held before
    double PeakBytes = 0;     // during the open, the same
};

TOpenCost OpenCost(bool prepare) {
    const bench::TBigVocabulary& files = bench::BigFiles();
    const char* paths[] = {files.Templates.c_str()}; // NOLINT(*-avoid-c-arrays): the C interface's
    StartMeasuring();
    const TResident before = Resident();
    const TClock::time_point start = TClock::now();
    veltron_recogniser* r = nullptr;
    if (veltron_open_files(paths, 1, files.Dictionary.c_str(), &r, nullptr) != VELTRON_OK ||
        (prepare && veltron_prepare(r) != VELTRON_OK)) {
        veltron_close(r);
        return {};
    }
    TOpenCost cost;
    cost.Milliseconds = MillisecondsSince(start);
    const TResident after = Resident();
    cost.ResidentBytes = after.Bytes - before.Bytes;
    cost.PeakBytes = after.PeakBytes - before.Bytes;
    const TClock::time_point phrase = TClock::now();
    veltron_result* result = nullptr;
    const std::string typed = "взять пред" + bench::SyllablesUtf8(bench::kObjects - 1);
    const veltron_status status = veltron_recognise(r, typed.c_str(), 0, &result);
    cost.FirstPhraseMilliseconds = MillisecondsSince(phrase);
    benchmark::DoNotOptimize(status);
    veltron_result_free(result);
    veltron_close(r);
    return cost;
}

void BM_OpenMillionObjects(benchmark::State& state) {
    const bench::TBigVocabulary& files = bench::BigFiles();
    double wc = 0;
    TOpenCost lazy;
    TOpenCost prepared;
    for (auto _ : state) {
        wc += WcMilliseconds(files.Dictionary);
        const TOpenCost open = OpenCost(false);
        const TOpenCost old = OpenCost(true);
        if (open.Milliseconds == 0 || old.Milliseconds == 0) {
            state.SkipWithError("the vocabulary did not open");
            return;
        }
        lazy.Milliseconds += open.Milliseconds;
        lazy.FirstPhraseMilliseconds += open.FirstPhraseMilliseconds;
        lazy.ResidentBytes += open.ResidentBytes;
        lazy.PeakBytes += open.PeakBytes;
        prepared.Milliseconds += old.Milliseconds;
        prepared.PeakBytes += old.PeakBytes;
    }
    const auto n = static_cast<double>(state.iterations());
    const auto fileBytes =
        static_cast<double>(std::ifstream(files.Dictionary, std::ios::ate | std::ios::binary).tellg());
    state.counters["wc_ms"] = wc / n;
    state.counters["open_ms"] = lazy.Milliseconds / n;
    state.counters["prepared_open_ms"] = prepared.Milliseconds / n;
    state.counters["first_phrase_ms"] = lazy.FirstPhraseMilliseconds / n;
    state.counters["open_to_wc"] = lazy.Milliseconds / wc;
    state.counters["prepared_open_to_wc"] = prepared.Milliseconds / wc;
    state.counters["open_to_prepared_open"] = lazy.Milliseconds / prepared.Milliseconds;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["resident_to_file"] = lazy.ResidentBytes / n / fileBytes;
    state.counters["peak_to_file"] = lazy.PeakBytes / n / fileBytes;
    state.counters["prepared_peak_to_file"] = prepared.PeakBytes / n / fileBytes;
}
BENCHMARK(BM_OpenMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace veltron
