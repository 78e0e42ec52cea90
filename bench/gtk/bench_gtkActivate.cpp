// quorvel-bench-gtk: ActionCollection::activate, and a layer of ActionStates, against the loop a GTK
// programmer writes over the GSimpleActions it keeps, G modes over S actions of one GSimpleActionGroup.
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gtk/ActionCollection.h"
#include "gtk/ActionStates.h"

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Switches per timed stretch, alternating between two modes, so that the clock's own cost stays
// small beside the smallest shapes and every stretch makes the same changes.
constexpr int kBatch = 16;

std::string modeName(std::size_t g) { return "mode" + std::to_string(g); }

// S enabled actions a0 .. a(S-1) of one group, as a window's; action i serves mode i * G / S.
class Window {
public:
    Window(std::size_t actionCount, std::size_t groupCount) : groups(groupCount), map(g_simple_action_group_new()) {
        for (std::size_t i = 0; i < actionCount; ++i) {
            GSimpleAction* const action = g_simple_action_new(("a" + std::to_string(i)).c_str(), nullptr);
            g_action_map_add_action(G_ACTION_MAP(map), G_ACTION(action));
            actions.push_back(action);  // the map's reference keeps it
            g_object_unref(action);
        }
    }
    ~Window() { g_object_unref(map); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    Window(Window&&) = delete;
    Window& operator=(Window&&) = delete;

    std::size_t modeOf(std::size_t i) const { return i * groups / actions.size(); }
    const std::vector<GSimpleAction*>& all() const { return actions; }
    GActionMap* actionMap() const { return G_ACTION_MAP(map); }

private:
    std::size_t groups;
    GSimpleActionGroup* map;
    std::vector<GSimpleAction*> actions;
};

// The hand-written way: each mode's actions kept in a vector, found by the mode's name.
using Modes = std::unordered_map<std::string, std::vector<GSimpleAction*>>;

Modes modesOf(const Window& window) {
    Modes modes;
    for (std::size_t i = 0; i < window.all().size(); ++i) {
        modes[modeName(window.modeOf(i))].push_back(window.all()[i]);
    }
    return modes;
}

// Enables the actions of the chosen mode and disables every other mode's, each action once.
bool activateByHand(const Modes& modes, const std::string& name) {
    const auto chosen = modes.find(name);
    if (chosen == modes.end()) {
        return false;
    }
    for (auto mode = modes.begin(); mode != modes.end(); ++mode) {
        const gboolean on = mode == chosen ? TRUE : FALSE;
        for (GSimpleAction* const action : mode->second) {
            g_simple_action_set_enabled(action, on);
        }
    }
    return true;
}

// The relations of one layer relating each mode to the actions it enables, as its action file
// holds them: "mode<g> <+> a<i>", one line an action.
std::string modeFile(const Window& window) {
    std::string file;
    for (std::size_t i = 0; i < window.all().size(); ++i) {
        file += modeName(window.modeOf(i)) + " <+> a" + std::to_string(i) + "\n";
    }
    return file;
}

// A window switched through the adapter, its elements finding their actions as `lookup` says:
// by activate, each mode a tag joined to its actions, or by a layer's states, the relations read
// from an action file.
class Adapted {
public:
    Adapted(std::size_t actionCount, std::size_t groupCount, gtk::ActionLookup lookup, bool layered)
        : window(actionCount, groupCount), collection(lookup) {
        collection.addActions(window.actionMap(), "");
        for (std::size_t g = 0; g < groupCount; ++g) {
            collection.addTag(modeName(g));
        }
        if (!layered) {
            auto& members = collection.members();
            for (std::size_t i = 0; i < actionCount; ++i) {
                members.getGroupManager().join(members.find(modeName(window.modeOf(i))),
                                               members.find("a" + std::to_string(i)));
            }
            return;
        }
        layers = std::make_unique<gtk::ActionStates>(collection);
        const std::string relations = modeFile(window);
        GInputStream* const stream =
            g_memory_input_stream_new_from_data(relations.data(), static_cast<gssize>(relations.size()), nullptr);
        clean = layers->addLayer("mode", stream, "modes.txt");
        g_object_unref(stream);
    }

    bool switchTo(const std::string& mode) {
        return layers != nullptr ? layers->setStates("mode", {mode}) : collection.activate(mode);
    }
    bool readClean() const { return clean; }
    const Window& actions() const { return window; }

private:
    Window window;
    gtk::ActionCollection collection;
    std::unique_ptr<gtk::ActionStates> layers;
    bool clean = true;
};

template <typename Switch>
Clock::duration timeBatch(const std::string& first, const std::string& second, const Switch& switchTo) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(switchTo(i % 2 == 0 ? first : second));
    }
    return Clock::now() - start;
}

bool sameStates(const Window& left, const Window& right) {
    for (std::size_t i = 0; i < left.all().size(); ++i) {
        if (g_action_get_enabled(G_ACTION(left.all()[i])) != g_action_get_enabled(G_ACTION(right.all()[i]))) {
            return false;
        }
    }
    return true;
}

// Times batches of the adapter with kept actions, of the adapter looking each action up at each
// switch and of the hand-written loop, one after the other in each iteration, alternating between
// two modes. The manual time is the kept adapter's per switch; `ratio` is its time over the
// loop's, `lookup_ratio` the lookup's over the loop's.
void againstTheLoop(benchmark::State& state, bool layered) {
    const auto groupCount = static_cast<std::size_t>(state.range(0));
    const auto actionCount = static_cast<std::size_t>(state.range(1));
    Adapted kept(actionCount, groupCount, gtk::ActionLookup::Kept, layered);
    Adapted looked(actionCount, groupCount, gtk::ActionLookup::EachSwitch, layered);
    const Window handWritten(actionCount, groupCount);
    if (!kept.readClean() || !looked.readClean()) {
        state.SkipWithError("the layer's relations did not read clean");
        return;
    }
    const Modes modes = modesOf(handWritten);
    const std::string first = modeName(0);
    const std::string second = modeName(groupCount / 2);
    // Every side from the same states: a layer allows nothing until its state is set.
    kept.switchTo(second);
    looked.switchTo(second);
    activateByHand(modes, second);

    Clock::duration keptTime{};
    Clock::duration lookupTime{};
    Clock::duration loopTime{};
    for (auto _ : state) {
        const auto adapter = timeBatch(first, second, [&kept](const std::string& name) { return kept.switchTo(name); });
        lookupTime += timeBatch(first, second, [&looked](const std::string& name) { return looked.switchTo(name); });
        loopTime += timeBatch(first, second, [&modes](const std::string& name) { return activateByHand(modes, name); });
        keptTime += adapter;
        state.SetIterationTime(std::chrono::duration<double>(adapter).count() / kBatch);
    }
    if (!sameStates(kept.actions(), handWritten) || !sameStates(looked.actions(), handWritten)) {
        state.SkipWithError("the adapter and the hand-written loop left different states");
        return;
    }
    const auto switches = static_cast<double>(state.iterations()) * kBatch;
    const auto seconds = [](Clock::duration time) { return std::chrono::duration<double>(time).count(); };
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
    state.counters["loop_us"] = seconds(loopTime) * 1e6 / switches;
    state.counters["ratio"] = seconds(keptTime) / seconds(loopTime);
    state.counters["lookup_ratio"] = seconds(lookupTime) / seconds(loopTime);
}

// ActionCollection::activate of a mode's tag.
void BM_GtkActivateAgainstLoop(benchmark::State& state) { againstTheLoop(state, false); }

// A layer's switch: ActionStates::setStates of the layer's one state.
void BM_GtkLayersAgainstLoop(benchmark::State& state) { againstTheLoop(state, true); }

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

}  // namespace

// The manual time is one switch of 3 * kBatch made per iteration: a short minimum keeps the whole
// run to seconds.
BENCHMARK(BM_GtkActivateAgainstLoop)->Apply(shapes)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GtkLayersAgainstLoop)->Apply(shapes)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench

BENCHMARK_MAIN();
