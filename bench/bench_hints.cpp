// What a list of every command costs: explainAll over N actions in modes and a selection, once
// per keystroke of a filter, and one action's hint.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using States = actionGroup::ActionStates<Menu>;

constexpr std::size_t kModes = 8;

// N actions m0 .. m(N-1) and the modes' tags mode0 .. mode7 in one collection, with two layers:
// each action in two modes (with labels and a hint on every tenth statement), and every third
// action needing the selection tag.
struct Program {
    explicit Program(std::size_t count) : menus(count + kModes + 1) {
        for (const MenuMember& member : menus.handles()) {
            collection.add(member);
        }
        const auto tag = [count](std::size_t i) { return menuName(count + i); };
        std::ostringstream modes;
        for (std::size_t m = 0; m < kModes; ++m) {
            modes << "#: " << tag(m) << " = Mode " << m << "\n" << tag(m) << " <+> " << tag(m) << "\n";
        }
        std::ostringstream selection;
        for (std::size_t i = 0; i < count; ++i) {
            modes << menuName(i) << " <*> " << tag(i % kModes) << (i % 10 == 0 ? "  #: Only in its mode\n" : "\n");
            modes << menuName(i) << " <*> " << tag((i + 3) % kModes) << "\n";
            if (i % 3 == 0) {
                selection << tag(kModes) << " <+> " << menuName(i) << "  #: Select something first\n";
            }
        }
        states.addLayer("mode");
        states.addLayer("selection");
        std::istringstream modesText(modes.str());
        std::istringstream selectionText(selection.str());
        states.applyActionFile("mode", modesText, "modes.txt");
        states.applyActionFile("selection", selectionText, "selection.txt");
        states.setActive("mode", {tag(0)});
    }

    Menus menus;
    actionGroup::MemberCollection<Menu> collection;
    States states{collection};
};

void BM_ExplainAll(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Program program(count);
    std::size_t hints = 0;
    for (auto _ : state) {
        const std::vector<States::Explanation> all = program.states.explainAll();
        hints = 0;
        for (const States::Explanation& each : all) {
            hints += each.hints.size();
        }
        benchmark::DoNotOptimize(hints);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.SetComplexityN(static_cast<std::int64_t>(count));
    state.counters["hints"] = static_cast<double>(hints);
}
BENCHMARK(BM_ExplainAll)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OneHint(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Program program(count);
    const std::string asked = menuName(count / 2 + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(States::hintsOf(program.states.explain(asked)));
    }
}
BENCHMARK(BM_OneHint)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quorvel::bench
