// quorvel-bench-qt-palette: what the command palette costs over N actions in modes and a selection:
// the listing ActionStates::heldActions makes, a keystroke of the filter, an update while open.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "bench/QtMain.h"
#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"
#include "qt/CommandPalette.h"

namespace quorvel::bench {

namespace {

constexpr std::size_t kModes = 8;

QString modeName(std::size_t m) { return QStringLiteral("mode%1").arg(m); }

// N actions a0 .. a(N-1) with texts, each in two of eight labelled modes (a hint on every tenth),
// every third needing the selection, which is off: most actions are listed disabled, with hints.
class Program {
public:
    explicit Program(std::size_t count) {
        QByteArray modes;
        QByteArray selection = "#: hasSelection = Selection\n";
        for (std::size_t m = 0; m < kModes; ++m) {
            modes += "#: " + modeName(m).toUtf8() + " = Mode " + QByteArray::number(static_cast<qulonglong>(m)) + "\n";
            collection.addTag(modeName(m));
        }
        collection.addTag(QStringLiteral("hasSelection"));
        for (std::size_t i = 0; i < count; ++i) {
            auto* const action = new QAction(QStringLiteral("Action &%1").arg(i), &window);
            const QByteArray name = "a" + QByteArray::number(static_cast<qulonglong>(i));
            action->setObjectName(QString::fromLatin1(name));
            modes += name + " <*> " + modeName(i % kModes).toUtf8() + (i % 10 == 0 ? "  #: Only in its mode\n" : "\n");
            modes += name + " <*> " + modeName((i + 3) % kModes).toUtf8() + "\n";
            if (i % 3 == 0) {
                selection += "hasSelection <+> " + name + "  #: Select something first\n";
            }
        }
        collection.addActions(&window);
        addLayer(QStringLiteral("mode"), modes);
        addLayer(QStringLiteral("selection"), selection);
        states.setStates(QStringLiteral("mode"), {modeName(0)});
    }

    QWidget window;
    qt::ActionCollection collection;
    qt::ActionStates states{collection};

private:
    void addLayer(const QString& layer, QByteArray relations) {
        QBuffer file(&relations);
        file.open(QIODevice::ReadOnly);
        states.addLayer(layer, file, layer + QStringLiteral(".txt"));
    }
};

// Every action with its state and blocking layers, as the palette asks when it opens.
void BM_QtHeldActions(benchmark::State& state) {
    const Program program(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(program.states.heldActions());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One keystroke in the open palette: the filter grows by a character, and the next shrinks it.
void BM_QtPaletteKeystroke(benchmark::State& state) {
    Program program(static_cast<std::size_t>(state.range(0)));
    qt::CommandPalette palette(program.states, &program.window);
    palette.open();
    std::int64_t i = 0;
    for (auto _ : state) {
        palette.setFilterText(i++ % 2 == 0 ? QStringLiteral("on 1") : QStringLiteral("on "));
        benchmark::DoNotOptimize(palette.current());
    }
    palette.hide();
}

// A switch of the mode with the palette open: the update, then the palette's listing afresh.
void BM_QtPaletteUpdateWhileOpen(benchmark::State& state) {
    Program program(static_cast<std::size_t>(state.range(0)));
    qt::CommandPalette palette(program.states, &program.window);
    palette.open();
    const QStringList first{modeName(0)};
    const QStringList second{modeName(1)};
    std::int64_t i = 0;
    for (auto _ : state) {
        program.states.setStates(QStringLiteral("mode"), i++ % 2 == 0 ? second : first);
    }
    palette.hide();
}

}  // namespace

BENCHMARK(BM_QtHeldActions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPaletteKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPaletteUpdateWhileOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench

int main(int argc, char** argv) { return quorvel::bench::runQtBenchmarks<QApplication>(argc, argv); }
