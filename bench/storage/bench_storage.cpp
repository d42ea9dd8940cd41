// Loading and saving a dictionary of 1,000,000 realistic objects (about 40 MB), against reading and
// writing the same bytes in one call; the template file is too small to matter.
#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/file_io.h"
#include "storage/internal/save_seams.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veltron {
namespace {

constexpr std::size_t kObjects = 1'000'000;

// Case endings of Russian adjectives and nouns, as the item dialog stores them.
const std::vector<std::array<const char*, kCaseCount>> kAdjectiveEndings = {
    {"ый", "ого", "ому", "ый", "ым", "ом"}, {"ий", "его", "ему", "ий", "им", "ем"},
    {"ая", "ой", "ой", "ую", "ой", "ой"},   {"ое", "ого", "ому", "ое", "ым", "ом"},
    {"ой", "ого", "ому", "ой", "ым", "ом"},
};
const std::vector<std::array<const char*, kCaseCount>> kNounEndings = {
    {"", "а", "у", "", "ом", "е"},   {"а", "ы", "е", "у", "ой", "е"}, {"о", "а", "у", "о", "ом", "е"},
    {"ь", "я", "ю", "ь", "ем", "е"}, {"я", "и", "е", "ю", "ей", "е"}, {"ь", "и", "и", "ь", "ью", "и"},
};

std::string RandomStem(std::mt19937& random, std::size_t minLength, std::size_t maxLength) {
    static const std::string letters = Cp1251("абвгдежзиклмнопрстуфхцчшщэюя");
    std::uniform_int_distribution<std::size_t> length(minLength, maxLength);
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::string stem(length(random), ' ');
    for (char& c : stem) {
        c = letters[letter(random)];
    }
    return stem;
}

// Half the objects have a qualifying word; stems of 3 to 9 letters. About 40 bytes a record.
std::vector<TItem> RealisticObjects() {
    std::mt19937 random(20261222);
    std::vector<TItem> items(kObjects);
    for (TItem& item : items) {
        if (random() % 2 == 0) {
            item[kPrefixStemSlot] = RandomStem(random, 4, 9);
            const auto& endings = kAdjectiveEndings[random() % kAdjectiveEndings.size()];
            for (std::size_t k = 0; k < kCaseCount; ++k) {
                item[1 + k] = Cp1251(endings[k]);
            }
        }
        item[kMainStemSlot] = RandomStem(random, 3, 9);
        const auto& endings = kNounEndings[random() % kNounEndings.size()];
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            item[8 + k] = Cp1251(endings[k]);
        }
    }
    return items;
}

struct TFixture {
    bench::TScratchFolder Folder{"veltron-bench"};
    std::string Path;
    std::string Bytes;
    TItemList Items;
    // The same objects after one edit, whose record then lies behind the others: the save gathers
    // the records in list order instead of writing them as they lie.
    TItemList Edited;

    TFixture() {
        Path = Folder.File("objects.dic");
        Items.Assign(RealisticObjects());
        Bytes = SerializeDictionaryFile(Items);
        Edited = Items;
        TItem first = Edited[0];
        first[kMainStemSlot] += Cp1251("ок");
        Edited.Replace(0, first);
        std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Fixture().Bytes.size()));
    state.counters["file_MB"] = static_cast<double>(Fixture().Bytes.size()) / 1e6;
}

// The baseline: one read of the whole file into a fresh buffer.
void BM_ReadFileInOneCall(benchmark::State& state) {
    const std::string& path = Fixture().Path;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        auto buffer = std::make_unique_for_overwrite<char[]>(size);
        benchmark::DoNotOptimize(::read(fd, buffer.get(), size));
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    SetBytes(state);
}

void BM_ParseDictionaryFile(benchmark::State& state) {
    for (auto _ : state) {
        TItemList items = ParseDictionaryFile(Fixture().Bytes, "objects.dic");
        benchmark::DoNotOptimize(items.size());
        state.PauseTiming();
        items.Clear();
        state.ResumeTiming();
    }
    SetBytes(state);
}

// Open, read, parse and replace the list. Releasing the list that a load replaces is not timed.
void BM_LoadDictionaryFile(benchmark::State& state) {
    std::optional<TItemList> items;
    for (auto _ : state) {
        items.emplace();
        LoadDictionaryFile(*items, Fixture().Path);
        state.PauseTiming();
        if (items->size() != kObjects) {
            state.SkipWithError("wrong number of objects");
        }
        items.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

// The baseline: one write of the whole image into a new file, with or without fsync.
void BM_WriteFileInOneCall(benchmark::State& state) {
    const bool sync = state.range(0) != 0;
    const std::string path = Fixture().Folder.File("baseline.dic");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        benchmark::DoNotOptimize(::write(fd, Fixture().Bytes.data(), Fixture().Bytes.size()));
        if (sync) {
            ::fsync(fd);
        }
        ::close(fd);
    }
    SetBytes(state);
}

void BM_SerializeDictionaryFile(benchmark::State& state) {
    for (auto _ : state) {
        const std::string bytes = SerializeDictionaryFile(Fixture().Items);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}

void Save(benchmark::State& state, const TItemList& items) {
    const bool sync = state.range(0) != 0;
    const std::string path = Fixture().Folder.File("saved.dic");
    for (auto _ : state) {
        if (sync) {
            SaveDictionaryFile(items, path);
        } else {
            SaveDictionaryFileWith(items, path, {.Sync = false, .WrapSink = {}});
        }
    }
    SetBytes(state);
}

// SaveDictionaryFile as the window calls it (fsync before the rename), and the same without fsync.
void BM_SaveDictionaryFile(benchmark::State& state) {
    Save(state, Fixture().Items);
}

void BM_SaveEditedDictionaryFile(benchmark::State& state) {
    Save(state, Fixture().Edited);
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t ProcStatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            std::size_t kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// The memory of a loaded dictionary: the heap it holds, and the process's peak during the load
// (which also holds the file image until the parse is done).
void BM_LoadedDictionaryMemory(benchmark::State& state) {
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak resident size
        const std::size_t rssBefore = ProcStatusKb("VmRSS:");
        const std::size_t heapBefore = HeapInUse();
        TItemList items;
        LoadDictionaryFile(items, Fixture().Path);
        state.counters["dictionary_heap_MB"] = static_cast<double>(HeapInUse() - heapBefore) / 1e6;
        state.counters["storage_MB"] = static_cast<double>(items.StorageBytes()) / 1e6;
        state.counters["load_peak_rss_MB"] = static_cast<double>(ProcStatusKb("VmHWM:") - rssBefore) / 1e3;
        state.counters["heap_per_file_byte"] =
            static_cast<double>(HeapInUse() - heapBefore) / static_cast<double>(Fixture().Bytes.size());
    }
}

BENCHMARK(BM_ReadFileInOneCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseDictionaryFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadDictionaryFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteFileInOneCall)->Arg(0)->Arg(1)->ArgName("fsync")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SerializeDictionaryFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveDictionaryFile)->Arg(0)->Arg(1)->ArgName("fsync")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveEditedDictionaryFile)->Arg(0)->Arg(1)->ArgName("fsync")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadedDictionaryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace veltron
