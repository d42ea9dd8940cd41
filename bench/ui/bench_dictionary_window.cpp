// The dictionary window with a large dictionary: loading a file through the window's own load
// command up to the filled and painted list, and scrolling that list.
#include "bench/ui/bench_prompts.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace veltron {
namespace {

// Objects as an author writes them: about half with a qualifying word, stems of a few syllables,
// the endings of the usual declensions.
std::vector<TItem> RealisticObjects(std::size_t count) {
    static const char* const kAdjectives[] = {"стар", "нов",   "красн", "син",  "больш", "мал",    "тёмн", "светл",
                                              "желт", "зелён", "тяжёл", "лёгк", "длинн", "коротк", "медн", "железн"};
    static const char* const kSyllables[] = {"ка",  "ро",  "ман", "ту", "ли",  "сун", "дук", "ключ", "мер", "бар",
                                             "пол", "сте", "на",  "ко", "вор", "гра", "ни",  "ще",   "зо",  "ват"};
    static const std::array<std::array<const char*, 7>, 3> kPrefixEndings = {
        {{"", "ый", "ого", "ому", "ый", "ым", "ом"},
         {"", "ий", "его", "ему", "ий", "им", "ем"},
         {"", "ая", "ой", "ой", "ую", "ой", "ой"}}};
    static const std::array<std::array<const char*, 7>, 3> kMainEndings = {
        {{"", "", "а", "у", "", "ом", "е"}, {"", "а", "ы", "е", "у", "ой", "е"}, {"", "о", "а", "у", "о", "ом", "е"}}};
    std::mt19937 random(20240611);
    std::vector<TItem> items(count);
    for (std::size_t i = 0; i < count; ++i) {
        TItem& item = items[i];
        const std::size_t declension = random() % 3;
        if (random() % 2 == 0) {
            item[0] = Cp1251(kAdjectives[random() % std::size(kAdjectives)]);
            for (std::size_t k = 1; k <= 6; ++k) {
                item[k] = Cp1251(kPrefixEndings[declension][k]);
            }
        }
        std::string stem;
        for (std::size_t rest = i + 1; rest != 0; rest /= std::size(kSyllables)) { // unique per object
            stem += kSyllables[rest % std::size(kSyllables)];
        }
        item[7] = Cp1251(stem);
        for (std::size_t k = 1; k <= 6; ++k) {
            item[7 + k] = Cp1251(kMainEndings[declension][k]);
        }
    }
    return items;
}

// The dictionary files, written once per run.
const QString& DictionaryFile(std::size_t count) {
    static QTemporaryDir dir;
    static std::map<std::size_t, QString> files;
    auto [it, inserted] = files.try_emplace(count);
    if (inserted) {
        TItemList items;
        items.Assign(RealisticObjects(count));
        it->second = dir.filePath(QStringLiteral("objects-%1.dic").arg(count));
        SaveDictionaryFile(items, QFile::encodeName(it->second).toStdString());
    }
    return it->second;
}

struct TShownWindow {
    TModel Model;
    bench::TBenchPrompts Prompts;
    TUnsavedWork Unsaved{Model};
    TfrmDictionary Window{Model, Unsaved, Prompts};

    TShownWindow() {
        Window.show();
        QCoreApplication::processEvents();
    }

    [[nodiscard]] QListView& Items() const { return *Window.findChild<QListView*>(QStringLiteral("lstItems")); }

    void Load(const QString& path) {
        Prompts.Path = path;
        Window.findChild<QPushButton*>(QStringLiteral("btnLoad"))->click();
        QCoreApplication::processEvents(); // lays out and paints the list
    }
};

// Loading over a dictionary of the same size: the old objects are released within the command.
void BM_LoadDictionary(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const QString& path = DictionaryFile(count);
    TShownWindow shown;
    for (auto _ : state) {
        shown.Load(path);
    }
    if (shown.Items().model()->rowCount() != static_cast<int>(count)) {
        state.SkipWithError("the list does not hold every object");
    }
    state.counters["objects"] = static_cast<double>(count);
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_LoadDictionary)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Loading into a window that holds no objects yet.
void BM_FirstLoad(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const QString& path = DictionaryFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<TShownWindow>();
        state.ResumeTiming();
        shown->Load(path);
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLoad)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One jump of the scroll bar (to the middle, to the end, back to the top), each repainted.
void BM_ScrollAndRepaint(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TShownWindow shown;
    shown.Load(DictionaryFile(count));
    QListView& list = shown.Items();
    QScrollBar& bar = *list.verticalScrollBar();
    const int positions[] = {bar.maximum() / 2, bar.maximum(), 0};
    std::size_t step = 0;
    for (auto _ : state) {
        bar.setValue(positions[step++ % std::size(positions)]);
        benchmark::DoNotOptimize(list.viewport()->grab());
    }
}
BENCHMARK(BM_ScrollAndRepaint)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Scrolling line by line, as the arrow key or the mouse wheel does, each step repainted.
void BM_ScrollByLine(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TShownWindow shown;
    shown.Load(DictionaryFile(count));
    QListView& list = shown.Items();
    QScrollBar& bar = *list.verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    int direction = 1;
    for (auto _ : state) {
        if (bar.value() == bar.maximum() || bar.value() == 0) {
            direction = -direction;
        }
        bar.triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        benchmark::DoNotOptimize(list.viewport()->grab());
    }
}
BENCHMARK(BM_ScrollByLine)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veltron

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    veltron::InstallStandardFont();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
