// Layers at scale: layers added one by one, each followed by setActive, and explain() over
// thousands of layers; each case counts the state calls it makes beside its time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using States = actionGroup::ActionStates<Menu>;

constexpr std::size_t kPanel = 3;  // actions in each layer's panel, beside its tag

// L layers' worth of members: for each layer a tag t<l> and kPanel actions, in one collection.
struct LayeredMenus {
    explicit LayeredMenus(std::size_t layers) : menus(layers * (kPanel + 1)) {
        for (const MenuMember& member : menus.handles()) {
            collection.add(member);
        }
    }
    const MenuMember& tag(std::size_t layer) const { return menus.handles()[layer * (kPanel + 1)]; }
    const MenuMember& action(std::size_t layer, std::size_t k) const {
        return menus.handles()[layer * (kPanel + 1) + 1 + k];
    }
    Menus menus;
    actionGroup::MemberCollection<Menu> collection;
};

std::string layerName(std::size_t l) { return "layer" + std::to_string(l); }

// Layer l: its tag joined to its own panel of actions.
void addLayer(States& states, const LayeredMenus& menus, std::size_t l) {
    const std::string name = layerName(l);
    states.addLayer(name);
    for (std::size_t k = 0; k < kPanel; ++k) {
        states.applyStatement(name, actionGroup::Relation::Join, menus.tag(l), menus.action(l, k), "layers.txt",
                              static_cast<int>(l * kPanel + k + 1));
    }
}

// L layers as above, each with its tag active, set in one update.
void addLayers(States& states, const LayeredMenus& menus, std::size_t layers) {
    std::map<std::string, std::vector<std::string>> active;
    for (std::size_t l = 0; l < layers; ++l) {
        addLayer(states, menus, l);
        active[layerName(l)] = {menus.tag(l).getName()};
    }
    states.setActive(active);
}

// The state calls that L such layers added one by one make: every update calls each grouped
// element once, and after layer l there are (l + 1) (kPanel + 1) of them.
double stateCallsOf(std::size_t layers) {
    return static_cast<double>(layers) * static_cast<double>(layers + 1) / 2.0 * (kPanel + 1);
}

void BM_LayersAddedOneByOne(benchmark::State& state) {
    const auto layers = static_cast<std::size_t>(state.range(0));
    LayeredMenus menus(layers);
    for (auto _ : state) {
        States states(menus.collection);
        for (std::size_t l = 0; l < layers; ++l) {
            addLayer(states, menus, l);
            states.setActive(layerName(l), {menus.tag(l).getName()});
        }
        benchmark::DoNotOptimize(states.isApplied());
    }
    state.SetComplexityN(static_cast<std::int64_t>(layers));
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["stateCalls"] = stateCallsOf(layers);
    state.counters["stateCallsPerSecond"] =
        benchmark::Counter(stateCallsOf(layers) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// explain() of one action, and explainAll(), over L layers as above.
void BM_ExplainManyLayers(benchmark::State& state) {
    const auto layers = static_cast<std::size_t>(state.range(0));
    LayeredMenus menus(layers);
    States states(menus.collection);
    addLayers(states, menus, layers);
    const std::string asked = menus.action(layers / 2, 0).getName();
    for (auto _ : state) {
        benchmark::DoNotOptimize(states.explain(asked));
    }
    state.SetComplexityN(static_cast<std::int64_t>(layers));
    state.counters["layers"] = static_cast<double>(layers);
}

void BM_ExplainAllManyLayers(benchmark::State& state) {
    const auto layers = static_cast<std::size_t>(state.range(0));
    LayeredMenus menus(layers);
    States states(menus.collection);
    addLayers(states, menus, layers);
    for (auto _ : state) {
        benchmark::DoNotOptimize(states.explainAll());
    }
    state.SetComplexityN(static_cast<std::int64_t>(layers));
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["members"] = static_cast<double>(menus.menus.handles().size());
}

}  // namespace

BENCHMARK(BM_LayersAddedOneByOne)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainManyLayers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplainAllManyLayers)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
