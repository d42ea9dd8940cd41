// The game window on a folder of 30 commands with a dictionary of a million objects: how long the
// window's thread is ever kept from input while the folder loads (the longest gap between the
// ticks of a 5 ms timer) and the first phrase then, a phrase on the whole set against the main window's check
// of one command on the same dictionary, and how soon lint stops once cancelled on a dictionary
// where every other object shadows another.
#include "bench/support/bench_vocabulary.h"
#include "bench/ui/bench_prompts.h"
#include "core/codepage.h"
#include "lint/lint.h"
#include "storage/template_file.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"
#include "ui/untGame.h"
#include "ui/untMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace veltron {
namespace {

using bench::FillerObject;
using bench::Syllables;

constexpr std::size_t kCommands = 30;
constexpr std::size_t kObjects = 1'000'000;

// Command c: its own verb and two forms, templates in ВП, РП and ТП with constants of its own.
TCommand GameCommand(std::size_t c) {
    const auto& codes = CaseCodes();
    TCommand command;
    command.Verbs = {Cp1251("глаг") + Syllables(c), Cp1251("форм") + Syllables(c)};
    for (std::size_t t = 0; t < 6; ++t) {
        const std::string constant = Cp1251("при") + Syllables(t);
        command.Templates.push_back(TTemplate{
            {{kObjectElement, codes[3]}, {kConstantElement, constant}, {kObjectElement, codes[1 + t % 4]}}, {}});
    }
    command.Templates.push_back(TTemplate{{{kObjectElement, codes[3]}}, {}});
    return command;
}

struct TGame {
    bench::TScratchFolder Folder{"veltron-bench-game"};
    TItemList Items;

    TGame() {
        for (std::size_t c = 0; c < kCommands; ++c) {
            SaveTemplateFile(GameCommand(c), Folder.File("command" + std::to_string(100 + c) + ".tem"));
        }
        std::vector<TItem> objects;
        objects.reserve(kObjects);
        for (std::size_t i = 0; i < kObjects; ++i) {
            objects.push_back(FillerObject(i));
        }
        Items.Assign(objects);
    }
};

TGame& Game() {
    static TGame game;
    return game;
}

// The longest time between two ticks of a timer set to tick every 5 ms: how long the window's
// thread was kept from its events.
class TTickGap {
public:
    TTickGap() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    [[nodiscard]] double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

void BM_OpenFolderOfCommands(benchmark::State& state) {
    TGame& game = Game();
    bench::TBenchPrompts prompts;
    double longestGap = 0;
    double firstPhrase = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = CreateWindows(prompts);
        windows->Model.ItemList = game.Items;
        windows->frmGame->ShowWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const TTickGap gap;
        QTimer::singleShot(0, windows->frmGame.get(), [&windows, &game] {
            windows->frmGame->OpenSet({QString::fromStdString(game.Folder.File(""))});
        });
        do {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        } while (windows->frmGame->Vocabulary() == nullptr || windows->frmGame->Busy());
        QCoreApplication::processEvents();
        longestGap = std::max(longestGap, gap.LongestMs());
        state.PauseTiming();
        // The first phrase once loaded, with a word that no object has: its near forms too.
        auto* edit = windows->frmGame->findChild<QLineEdit*>(QStringLiteral("lbePhrase"));
        edit->setText(ToQString(Cp1251("глаг") + Syllables(3) + Cp1251(" предбабаба")));
        QElapsedTimer first;
        first.start();
        Q_EMIT edit->returnPressed();
        firstPhrase = std::max(firstPhrase, static_cast<double>(first.nsecsElapsed()) / 1e6);
        windows.reset();
        state.ResumeTiming();
    }
    state.counters["first_phrase_ms"] = firstPhrase;
    state.counters["longest_wait_ms"] = longestGap;
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_OpenFolderOfCommands)->Unit(benchmark::kMillisecond)->Iterations(3);

// A phrase that the last command's second template takes, as Enter in the phrase box checks it,
// and the same phrase in the main window on that one command.
void BM_PhraseOnTheWholeSet(benchmark::State& state) {
    TGame& game = Game();
    bench::TBenchPrompts prompts;
    auto windows = CreateWindows(prompts);
    windows->Model.ItemList = game.Items;
    windows->frmGame->OpenSet({QString::fromStdString(game.Folder.File(""))});
    while (windows->frmGame->Vocabulary() == nullptr || windows->frmGame->Busy()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const std::size_t last = kCommands - 1;
    const QString phrase =
        ToQString(Cp1251("глаг") + Syllables(last) + " " + NominativeName(game.Items, 7) + " " + Cp1251("при") +
                  Syllables(1) + " " + Cp1251("пред") + Syllables(999'998) + Cp1251("у"));
    const bool inMain = state.range(0) == 1;
    QLineEdit* edit = nullptr;
    if (inMain) {
        windows->frmMain->OpenTemplateFile(
            QString::fromStdString(game.Folder.File("command" + std::to_string(100 + last) + ".tem")));
        edit = windows->frmMain->findChild<QLineEdit*>(QStringLiteral("lbePhrase"));
    } else {
        edit = windows->frmGame->findChild<QLineEdit*>(QStringLiteral("lbePhrase"));
    }
    edit->setText(phrase);
    auto* check = inMain ? windows->frmMain->findChild<QPushButton*>(QStringLiteral("Button5")) : nullptr;
    for (auto _ : state) {
        if (inMain) {
            check->click();
        } else {
            Q_EMIT edit->returnPressed();
        }
        QCoreApplication::processEvents();
    }
    const auto* report = (inMain ? static_cast<QWidget*>(windows->frmMain.get()) : windows->frmGame.get())
                             ->findChild<QPlainTextEdit*>(QStringLiteral("rchReport"));
    if (!report->toPlainText().contains(QString::fromUtf8("Анализ завершён"))) {
        state.SkipWithError("the phrase was not recognised");
    }
    state.SetLabel(inMain ? "main window, one command (baseline)" : "game window, 30 commands");
}
BENCHMARK(BM_PhraseOnTheWholeSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Lint cancelled after 300 ms of a check on a million objects of which every other holds the form
// of the one before it; the time from the cancel to the check's return.
void BM_LintCancel(benchmark::State& state) {
    std::vector<TItem> objects;
    objects.reserve(kObjects);
    for (std::size_t i = 0; i < kObjects; ++i) {
        objects.push_back(FillerObject(i - i % 2));
    }
    TItemList items;
    items.Assign(objects);
    std::vector<TNamedCommand> commands;
    for (std::size_t c = 0; c < kCommands; ++c) {
        commands.push_back({"command" + std::to_string(c), GameCommand(c)});
    }
    items.PrepareLookups(CaseIndexesLookedUp(commands));
    double longest = 0;
    for (auto _ : state) {
        std::atomic<bool> cancelled{false};
        std::atomic<std::int64_t> stoppedAt{0};
        std::size_t findings = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread check([&] {
            LintCommandSet(
                commands, items, [&findings](const TLintFinding&) { ++findings; },
                [&cancelled](std::size_t, std::size_t) { return !cancelled; });
            stoppedAt = (std::chrono::steady_clock::now() - start).count();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto cancelAt = (std::chrono::steady_clock::now() - start).count();
        cancelled = true;
        check.join();
        const double ms = static_cast<double>(stoppedAt - cancelAt) / 1e6;
        longest = std::max(longest, ms);
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        benchmark::DoNotOptimize(findings);
    }
    state.counters["longest_cancel_ms"] = longest;
    state.counters["target_ms"] = 200;
}
BENCHMARK(BM_LintCancel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace veltron

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    veltron::InstallStandardFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
