// quorvel-bench-qt: ActionCollection::activate, and the layers of ActionStates, against the loop a
// Qt programmer writes, G modes over S QActions, run inside a QGuiApplication as QAction needs one.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/QtMain.h"
#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Activations per timed stretch, alternating between two modes, so that the clock's own cost
// stays small beside the smallest shapes and every stretch makes the same changes.
constexpr int kBatch = 16;

QString modeName(std::size_t g) { return QStringLiteral("mode%1").arg(g); }

// Whether each action has a shortcut of its own.
enum class Shortcuts { None, OneEach };

// A shortcut for action i, none the same for i below 26^3: Ctrl with a letter, then two letters.
QKeySequence shortcutOf(std::size_t i) {
    const auto letter = [](std::size_t n) { return static_cast<int>(Qt::Key_A) + static_cast<int>(n % 26); };
    constexpr std::size_t kLetters = 26;
    return {static_cast<int>(Qt::CTRL) | letter(i), letter(i / kLetters), letter(i / (kLetters * kLetters))};
}

// S actions under one parent, named a0 .. a(S-1), all enabled; action i serves mode i * G / S.
class Window {
public:
    Window(std::size_t actionCount, std::size_t groupCount, Shortcuts shortcuts = Shortcuts::None)
        : groups(groupCount) {
        for (std::size_t i = 0; i < actionCount; ++i) {
            auto* const action = new QAction(&root);  // owned by root
            action->setObjectName(QStringLiteral("a%1").arg(i));
            if (shortcuts == Shortcuts::OneEach) {
                action->setShortcut(shortcutOf(i));
            }
            actions.push_back(action);
        }
    }

    std::size_t modeOf(std::size_t i) const { return i * groups / actions.size(); }

    const std::vector<QAction*>& all() const { return actions; }
    const QObject& parent() const { return root; }

private:
    std::size_t groups;
    QObject root;
    std::vector<QAction*> actions;
};

// The adapter's way: every action a member, each mode a tag joined to the actions it enables.
void relate(qt::ActionCollection& collection, const Window& window, std::size_t groupCount) {
    collection.addActions(&window.parent());
    for (std::size_t g = 0; g < groupCount; ++g) {
        collection.addTag(modeName(g));
    }
    auto& members = collection.members();
    for (std::size_t i = 0; i < window.all().size(); ++i) {
        members.getGroupManager().join(members.find(modeName(window.modeOf(i)).toStdString()),
                                       members.find(window.all()[i]->objectName().toStdString()));
    }
}

// The hand-written way: each mode's actions in a vector, looked up by the mode's name.
using Modes = std::unordered_map<QString, QVector<QAction*>>;

Modes modesOf(const Window& window) {
    Modes modes;
    for (std::size_t i = 0; i < window.all().size(); ++i) {
        modes[modeName(window.modeOf(i))].push_back(window.all()[i]);
    }
    return modes;
}

// Enables the actions of the chosen mode and disables every other mode's, each action once.
bool activateByHand(const Modes& modes, const QString& name) {
    const auto chosen = modes.find(name);
    if (chosen == modes.end()) {
        return false;
    }
    for (auto mode = modes.begin(); mode != modes.end(); ++mode) {
        const bool on = mode == chosen;
        for (QAction* const action : mode->second) {
            action->setEnabled(on);
        }
    }
    return true;
}

template <typename Activate>
Clock::duration timeBatch(const QString& first, const QString& second, const Activate& activate) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(activate(i % 2 == 0 ? first : second));
    }
    return Clock::now() - start;
}

bool sameStates(const Window& left, const Window& right) {
    for (std::size_t i = 0; i < left.all().size(); ++i) {
        if (left.all()[i]->isEnabled() != right.all()[i]->isEnabled()) {
            return false;
        }
    }
    return true;
}

// Times batches of the adapter's side (`adapted`, switched by `switchTo`) and of the hand-written
// loop over `modes` (`handWritten`'s), alternating between the modes `first` and `second`; the
// manual time is the adapter's per switch, `ratio` adapter time / loop time.
template <typename SwitchTo>
void againstTheLoop(benchmark::State& state, const Window& adapted, const Window& handWritten, const Modes& modes,
                    const QString& first, const QString& second, const SwitchTo& switchTo) {
    Clock::duration adapterTime{};
    Clock::duration loopTime{};
    for (auto _ : state) {
        const auto adapter = timeBatch(first, second, switchTo);
        const auto loop =
            timeBatch(first, second, [&modes](const QString& name) { return activateByHand(modes, name); });
        adapterTime += adapter;
        loopTime += loop;
        state.SetIterationTime(std::chrono::duration<double>(adapter).count() / kBatch);
    }
    if (!sameStates(adapted, handWritten)) {
        state.SkipWithError("the adapter and the hand-written loop left different states");
        return;
    }
    const auto activations = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
    state.counters["loop_us"] = std::chrono::duration<double, std::micro>(loopTime).count() / activations;
    state.counters["ratio"] =
        std::chrono::duration<double>(adapterTime).count() / std::chrono::duration<double>(loopTime).count();
}

// Two windows of the same shape, one switched through the adapter and one by hand, so that
// both make the same changes of state; the manual time is the adapter's, per activation.
void BM_QtActivateAgainstLoop(benchmark::State& state) {
    const auto groupCount = static_cast<std::size_t>(state.range(0));
    const auto actionCount = static_cast<std::size_t>(state.range(1));
    const Window adapted(actionCount, groupCount);
    const Window handWritten(actionCount, groupCount);
    qt::ActionCollection collection;
    relate(collection, adapted, groupCount);
    const Modes modes = modesOf(handWritten);
    const QString first = modeName(0);
    const QString second = modeName(groupCount / 2);

    againstTheLoop(state, adapted, handWritten, modes, first, second,
                   [&collection](const QString& name) { return collection.activate(name); });
}

// The relations of one layer relating each mode to the actions it enables, as its action file
// holds them: "mode<g> <+> a<i>", one line an action.
QByteArray modeFile(const Window& window) {
    QByteArray file;
    for (std::size_t i = 0; i < window.all().size(); ++i) {
        file += modeName(window.modeOf(i)).toUtf8() + " <+> " + window.all()[i]->objectName().toUtf8() + "\n";
    }
    return file;
}

// As BM_QtActivateAgainstLoop, the adapter's side a layer of ActionStates over the actions and the
// modes' tags, its relations read from an action file, switched by setting the layer's state.
void layersAgainstLoop(benchmark::State& state, Shortcuts shortcuts) {
    const auto groupCount = static_cast<std::size_t>(state.range(0));
    const auto actionCount = static_cast<std::size_t>(state.range(1));
    const Window adapted(actionCount, groupCount, shortcuts);
    const Window handWritten(actionCount, groupCount, shortcuts);
    qt::ActionCollection collection;
    collection.addActions(&adapted.parent());
    for (std::size_t g = 0; g < groupCount; ++g) {
        collection.addTag(modeName(g));
    }
    qt::ActionStates layers(collection);
    QByteArray relations = modeFile(adapted);
    QBuffer file(&relations);
    file.open(QIODevice::ReadOnly);
    if (!layers.addLayer(QStringLiteral("mode"), file, QStringLiteral("modes.txt"))) {
        state.SkipWithError("the layer's relations did not read clean");
        return;
    }
    const Modes modes = modesOf(handWritten);
    const QString first = modeName(0);
    const QString second = modeName(groupCount / 2);
    const QStringList firstStates{first};
    const QStringList secondStates{second};
    // Both sides from the same states: the layer allows nothing until its state is set.
    layers.setStates(QStringLiteral("mode"), secondStates);
    activateByHand(modes, second);

    againstTheLoop(state, adapted, handWritten, modes, first, second, [&](const QString& name) {
        return layers.setStates(QStringLiteral("mode"), name == first ? firstStates : secondStates);
    });
}

void BM_QtLayersAgainstLoop(benchmark::State& state) { layersAgainstLoop(state, Shortcuts::None); }

// The same with a shortcut on every action, none shared: each switch changes the enabled state of
// actions the clash check counts, in both windows alike (Qt grabs and releases their keys). Up to
// 1,024 actions: Qt finds a key's grab in its map by a walk, so that beyond, the loop measures Qt.
void BM_QtLayersWithShortcutsAgainstLoop(benchmark::State& state) { layersAgainstLoop(state, Shortcuts::OneEach); }

void shapes(benchmark::internal::Benchmark* bench) {
    for (const int groups : {8, 64, 1024}) {
        for (const int actions : {64, 1024, 16384}) {
            if (groups <= actions) {
                bench->Args({groups, actions});
            }
        }
    }
    bench->ArgNames({"G", "S"});
}

void fewShapes(benchmark::internal::Benchmark* bench) {
    for (const int actions : {64, 1024}) {
        bench->Args({8, actions});
    }
    bench->ArgNames({"G", "S"});
}

}  // namespace

// The manual time is one activation of 2 * kBatch made per iteration: a shorter minimum keeps
// the whole run to seconds.
BENCHMARK(BM_QtActivateAgainstLoop)->Apply(shapes)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtLayersAgainstLoop)->Apply(shapes)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtLayersWithShortcutsAgainstLoop)
    ->Apply(fewShapes)
    ->UseManualTime()
    ->MinTime(0.02)
    ->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench

int main(int argc, char** argv) { return quorvel::bench::runQtBenchmarks<QGuiApplication>(argc, argv); }
