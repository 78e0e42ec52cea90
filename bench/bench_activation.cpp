// activateExclusive, activateRelated and deactivateAll over G disjoint groups holding S members in all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"
#include "tests/support/PlainActivation.h"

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

// The shape of a real window: groups of 16 consecutive members, every fourth member also in the
// next group.
void panels(Manager& manager, const std::vector<MenuMember>& handles) {
    const std::size_t groupCount = std::max<std::size_t>(1, handles.size() / 16);
    std::vector<MenuGroup*> made;
    for (std::size_t g = 0; g < groupCount; ++g) {
        auto group = std::make_unique<MenuGroup>();
        manager.getGroups().push_back(group.get());
        made.push_back(group.release());
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
        made[(i / 16) % groupCount]->add(handles[i]);
        if (i % 4 == 0) {
            made[(i / 16 + 1) % groupCount]->add(handles[i]);
        }
    }
}

void elementsProcessed(benchmark::State& state, std::int64_t elements) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * elements);
}

// The floor: the state method called once per element, through the handles.
void BM_BareSwitchLoop(benchmark::State& state) {
    const Menus menus(static_cast<std::size_t>(state.range(0)));
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (const MenuMember& member : menus.handles()) {
            member.setState(on);
        }
    }
    elementsProcessed(state, state.range(0));
}

void BM_RelatedOnPanels(benchmark::State& state) {
    const Menus menus(static_cast<std::size_t>(state.range(0)));
    Manager manager;
    panels(manager, menus.handles());
    const MenuMember chosen = menus.handles()[menus.handles().size() / 2];
    for (auto _ : state) {
        manager.activateRelated(chosen);
    }
    elementsProcessed(state, state.range(0));
}

// The same activation gathered in node-based hash sets, as it was done before the flat table.
void BM_RelatedOnPanelsPlain(benchmark::State& state) {
    const Menus menus(static_cast<std::size_t>(state.range(0)));
    Manager manager;
    panels(manager, menus.handles());
    const std::vector<MenuMember> chosen{menus.handles()[menus.handles().size() / 2]};
    for (auto _ : state) {
        for (const auto& [element, on] : test::plainRelated(manager, chosen)) {
            MenuMember(element).setState(on);
        }
    }
    elementsProcessed(state, state.range(0));
}

// L layers over the same members, each with the panels of its own order of the members and one
// active member.
void BM_LayersUpdate(benchmark::State& state) {
    const auto layerCount = static_cast<std::size_t>(state.range(0));
    const Menus menus(static_cast<std::size_t>(state.range(1)));
    actionGroup::MemberCollection<Menu> collection;
    for (const MenuMember& member : menus.handles()) {
        collection.add(member);
    }
    actionGroup::ActionStates<Menu> states(collection);
    for (std::size_t l = 0; l < layerCount; ++l) {
        const std::string name = "layer" + std::to_string(l);
        states.addLayer(name);
        panels(*states.groupManager(name), menus.shuffled(l + 1));
        states.setActive(name, {menus.handles()[l * 7 % menus.handles().size()].getName()});
    }
    for (auto _ : state) {
        states.update();
    }
    elementsProcessed(state, state.range(1));
    state.counters["layers"] = static_cast<double>(layerCount);
}

void elementCounts(benchmark::internal::Benchmark* bench) {
    for (const int elements : {64, 1024, 16384}) {
        bench->Arg(elements);
    }
    bench->ArgName("N");
}

void layerShapes(benchmark::internal::Benchmark* bench) {
    for (const int layers : {2, 8}) {
        for (const int elements : {64, 1024, 16384}) {
            bench->Args({layers, elements});
        }
    }
    bench->ArgNames({"L", "N"});
}

}  // namespace

BENCHMARK(BM_BareSwitchLoop)->Apply(elementCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelatedOnPanels)->Apply(elementCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelatedOnPanelsPlain)->Apply(elementCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayersUpdate)->Apply(layerShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateExclusive)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateRelated)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeactivateAll)->Apply(shapes)->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench
