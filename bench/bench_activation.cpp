// activateExclusive, activateRelated and deactivateAll over G disjoint groups holding S members in all.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using Manager = actionGroup::GroupManager<Menu>;
using MenuGroup = actionGroup::Group<Menu>;

// G groups of S / G consecutive members each, handed straight to the manager's
// list, which owns them from then on.
void spread(Manager& manager, const Menus& menus, std::size_t groupCount) {
    std::vector<MenuGroup*> made;
    for (std::size_t g = 0; g < groupCount; ++g) {
        auto group = std::make_unique<MenuGroup>();
        manager.getGroups().push_back(group.get());
        made.push_back(group.release());
    }
    const auto& handles = menus.handles();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        made[i * groupCount / handles.size()]->add(handles[i]);
    }
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * state.range(1)));
    state.counters["groups"] = static_cast<double>(state.range(0));
}

// Activates the groups of a member of the middle group: every group is asked, every member set.
void activateMiddle(benchmark::State& state, void (Manager::*activate)(const MenuMember&)) {
    const auto groupCount = static_cast<std::size_t>(state.range(0));
    const Menus menus(static_cast<std::size_t>(state.range(1)));
    Manager manager;
    spread(manager, menus, groupCount);
    const MenuMember chosen = menus.handles()[groupCount / 2];
    for (auto _ : state) {
        (manager.*activate)(chosen);
    }
    if (!chosen.get()->getName().empty() && manager.getGroups().size() != groupCount) {
        state.SkipWithError("the groups changed");
    }
    finish(state);
}

void BM_ActivateExclusive(benchmark::State& state) { activateMiddle(state, &Manager::activateExclusive); }

// The order-independent activation, which gathers the grouped elements first so that each is
// switched once.
void BM_ActivateRelated(benchmark::State& state) { activateMiddle(state, &Manager::activateRelated); }

void BM_DeactivateAll(benchmark::State& state) {
    const Menus menus(static_cast<std::size_t>(state.range(1)));
    Manager manager;
    spread(manager, menus, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        manager.deactivateAll();
    }
    finish(state);
}

void shapes(benchmark::internal::Benchmark* bench) {
    for (const int total : {1024, 16384, 131072}) {
        for (const int groups : {1, 64, 1024}) {
            if (groups <= total) {
                bench->Args({groups, total});
            }
        }
    }
    bench->ArgNames({"G", "S"});
}

}  // namespace

BENCHMARK(BM_ActivateExclusive)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateRelated)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeactivateAll)->Apply(shapes)->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench
