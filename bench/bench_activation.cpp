// activateExclusive, activateRelated and deactivateAll over G disjoint groups holding S members in all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"
#include "tests/support/PlainActivation.h"
#include "tests/support/TableActivation.h"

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

// The shape of a real window, made as an action file makes it: groups of 16 consecutive members
// (joins), every fourth member also in the next group (includes).
template <typename Join, typename Include>
void relatePanels(const std::vector<MenuMember>& handles, const Join& join, const Include& include) {
    const std::size_t panelSize = std::min<std::size_t>(16, handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const std::size_t first = i - i % panelSize;
        if (i != first) {
            join(handles[first], handles[i]);
        }
    }
    for (std::size_t i = 0; i < handles.size(); i += 4) {
        const std::size_t next = (i - i % panelSize + panelSize) % handles.size();
        include(handles[i], handles[next]);
    }
}

void panels(Manager& manager, const std::vector<MenuMember>& handles) {
    relatePanels(
        handles, [&](const MenuMember& a, const MenuMember& b) { manager.join(a, b); },
        [&](const MenuMember& a, const MenuMember& b) { manager.include(a, b); });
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

// N menus and a collection of them, for layers over it.
struct CollectedMenus {
    explicit CollectedMenus(std::size_t count) : menus(count) {
        for (const MenuMember& member : menus.handles()) {
            collection.add(member);
        }
    }
    Menus menus;
    actionGroup::MemberCollection<Menu> collection;
};

// L layers over the same members, each with the panels of its own order of the members and one
// active member.
void BM_LayersUpdate(benchmark::State& state) {
    const auto layerCount = static_cast<std::size_t>(state.range(0));
    CollectedMenus collected(static_cast<std::size_t>(state.range(1)));
    const Menus& menus = collected.menus;
    actionGroup::MemberCollection<Menu>& collection = collected.collection;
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

using Clock = std::chrono::steady_clock;
using States = actionGroup::ActionStates<Menu>;

// BM_LayersUpdate's layers made through the layers' own statements, as their action files make
// them, so that the layers can keep a plan between updates.
void statedLayers(States& states, const Menus& menus, std::size_t layerCount) {
    for (std::size_t l = 0; l < layerCount; ++l) {
        const std::string name = "layer" + std::to_string(l);
        states.addLayer(name);
        const auto relate = [&](actionGroup::Relation relation) {
            return [&states, &name, relation](const MenuMember& a, const MenuMember& b) {
                states.applyStatement(name, relation, a, b, "", 0);
            };
        };
        relatePanels(menus.shuffled(l + 1), relate(actionGroup::Relation::Join),
                     relate(actionGroup::Relation::Include));
        states.setActive(name, {menus.handles()[l * 7 % menus.handles().size()].getName()});
    }
}

// What is activated: one member, three members of panels far apart, or one member exclusively.
enum ActivationKind { RelatedOne, RelatedSeveral, Exclusive };

const char* kindName(std::int64_t kind) {
    return kind == RelatedOne ? "related, one" : kind == RelatedSeveral ? "related, several" : "exclusive";
}

std::vector<MenuMember> activeOf(const std::vector<MenuMember>& handles, std::int64_t kind) {
    const std::size_t n = handles.size();
    if (kind == RelatedSeveral) {
        return {handles[n / 4], handles[n / 2], handles[3 * n / 4]};
    }
    return {handles[n / 2]};
}

void activate(Manager& manager, const std::vector<MenuMember>& active, std::int64_t kind) {
    if (kind == Exclusive) {
        manager.activateExclusive(active.front());
    } else if (active.size() == 1) {
        manager.activateRelated(active.front());
    } else {
        manager.activateRelated(active);
    }
}

// Timed stretches of about 64 Ki switches, so that the clock's own cost stays small at 64 members.
std::size_t repeatsFor(std::size_t elements) { return std::max<std::size_t>(1, 65536 / elements); }

template <typename Work>
Clock::duration timed(std::size_t repeats, const Work& work) {
    const auto start = Clock::now();
    for (std::size_t r = 0; r < repeats; ++r) {
        work();
    }
    return Clock::now() - start;
}

// The floor of BM_BareSwitchLoop, `repeats` times, each time the other state.
Clock::duration timedBareLoops(std::size_t repeats, const Menus& menus, bool& on) {
    return timed(repeats, [&] {
        on = !on;
        for (const MenuMember& member : menus.handles()) {
            member.setState(on);
        }
    });
}

// BM_LayersUpdate's layers made through the managers that groupManager() hands out; answers the
// memberships of all the layers.
std::size_t handedOutLayers(States& states, const Menus& menus, std::size_t layerCount) {
    std::size_t memberships = 0;
    for (std::size_t l = 0; l < layerCount; ++l) {
        const std::string name = "layer" + std::to_string(l);
        states.addLayer(name);
        Manager& manager = *states.groupManager(name);
        panels(manager, menus.shuffled(l + 1));
        states.setActive(name, {menus.handles()[l * 7 % menus.handles().size()].getName()});
        for (const MenuGroup* group : std::as_const(manager).getGroups()) {
            memberships += group->size();
        }
    }
    return memberships;
}

// Microseconds per call of `count` calls that took `time`.
double micros(Clock::duration time, std::size_t count) {
    return std::chrono::duration<double, std::micro>(time).count() / static_cast<double>(count);
}

// The layers of BM_LayersUpdate updated from the plan they keep, beside the bare loop and the same
// layers updated as before the plans (a relation that leaves the groups as they are before each
// update, untimed, so that each decides afresh), in one run over the same collection: the bare
// loop and the planned update in every iteration, the update without plan whenever its total
// time is behind the planned one's, so that each gets about the same share of the run at every
// size. The manual time is the planned update's; `per_membership` is its time over the bare
// loop's time per call times the memberships, the same for `before_per_membership`.
void BM_LayersAgainstBareLoop(benchmark::State& state) {
    const auto layerCount = static_cast<std::size_t>(state.range(0));
    CollectedMenus collected(static_cast<std::size_t>(state.range(1)));
    const Menus& menus = collected.menus;
    actionGroup::MemberCollection<Menu>& collection = collected.collection;
    States planned(collection);
    States before(collection);
    statedLayers(planned, menus, layerCount);
    const std::size_t memberships = handedOutLayers(before, menus, layerCount);
    Manager& firstLayer = *before.groupManager("layer0");
    const std::vector<MenuMember> together = menus.shuffled(1);  // the first panel of layer0
    planned.update();
    const std::size_t repeats = std::max<std::size_t>(1, 65536 / memberships);
    Clock::duration planTime{};
    Clock::duration bareTime{};
    Clock::duration beforeTime{};
    std::size_t plannedUpdates = 0;
    std::size_t bareLoops = 0;
    std::size_t beforeUpdates = 0;
    bool on = false;
    for (auto _ : state) {
        bareTime += timedBareLoops(repeats, menus, on);
        const auto update = timed(repeats, [&] { planned.update(); });
        planTime += update;
        bareLoops += repeats;
        plannedUpdates += repeats;
        if (beforeTime <= planTime) {
            firstLayer.join(together[0], together[1]);
            beforeTime += timed(1, [&] { before.update(); });
            ++beforeUpdates;
        }
        state.SetIterationTime(std::chrono::duration<double>(update).count());
    }
    const double barePerCall = micros(bareTime, bareLoops) / static_cast<double>(menus.handles().size());
    state.counters["memberships"] = static_cast<double>(memberships);
    state.counters["update_us"] = micros(planTime, plannedUpdates);
    state.counters["before_us"] = micros(beforeTime, beforeUpdates);
    state.counters["bare_us"] = micros(bareTime, bareLoops);
    state.counters["per_membership"] =
        micros(planTime, plannedUpdates) / (barePerCall * static_cast<double>(memberships));
    state.counters["before_per_membership"] =
        micros(beforeTime, beforeUpdates) / (barePerCall * static_cast<double>(memberships));
    elementsProcessed(state, state.range(1));
}

// BM_LayersUpdate's layers, made through the managers that groupManager() handed out, updated
// from the plan they keep, beside the bare loop in the same iteration, timed apart. The manual
// time is the update's; `per_membership` is its time over the bare loop's time per call times
// the memberships.
void BM_HandedOutLayersAgainstBareLoop(benchmark::State& state) {
    const auto layerCount = static_cast<std::size_t>(state.range(0));
    CollectedMenus collected(static_cast<std::size_t>(state.range(1)));
    const Menus& menus = collected.menus;
    actionGroup::MemberCollection<Menu>& collection = collected.collection;
    States states(collection);
    const std::size_t memberships = handedOutLayers(states, menus, layerCount);
    states.update();  // the plan made
    const std::size_t repeats = std::max<std::size_t>(1, 65536 / memberships);
    Clock::duration planTime{};
    Clock::duration bareTime{};
    bool on = false;
    for (auto _ : state) {
        bareTime += timedBareLoops(repeats, menus, on);
        const auto update = timed(repeats, [&] { states.update(); });
        planTime += update;
        state.SetIterationTime(std::chrono::duration<double>(update).count());
    }
    const std::size_t count = static_cast<std::size_t>(state.iterations()) * repeats;
    const double barePerCall = micros(bareTime, count) / static_cast<double>(menus.handles().size());
    state.counters["memberships"] = static_cast<double>(memberships);
    state.counters["update_us"] = micros(planTime, count);
    state.counters["bare_us"] = micros(bareTime, count);
    state.counters["per_membership"] = micros(planTime, count) / (barePerCall * static_cast<double>(memberships));
    elementsProcessed(state, state.range(1));
}

// The counters of a benchmark that times `repeats` activations an iteration beside as many runs
// of a reference: the time of one of each, and `ratio`, activation time / reference time.
void perActivation(benchmark::State& state, std::int64_t kind, std::size_t repeats, Clock::duration activations,
                   Clock::duration references, const char* referenceName) {
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(repeats);
    state.SetLabel(kindName(kind));
    state.counters["activation_us"] = std::chrono::duration<double, std::micro>(activations).count() / count;
    state.counters[referenceName] = std::chrono::duration<double, std::micro>(references).count() / count;
    state.counters["ratio"] =
        std::chrono::duration<double>(activations).count() / std::chrono::duration<double>(references).count();
    state.SetItemsProcessed(static_cast<std::int64_t>(count) * state.range(1));
}

// The panels of BM_RelatedOnPanels, activated from the plan the manager keeps, beside the bare
// loop in the same iteration, timed apart; the manual time is the activation's, `ratio` is
// activation time / bare loop time.
void BM_PlanAgainstBareLoop(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    const Menus menus(static_cast<std::size_t>(state.range(1)));
    Manager manager;
    panels(manager, menus.handles());
    const std::vector<MenuMember> active = activeOf(menus.handles(), kind);
    const std::size_t repeats = repeatsFor(menus.handles().size());
    Clock::duration planTime{};
    Clock::duration bareTime{};
    bool on = false;
    for (auto _ : state) {
        const auto bare = timedBareLoops(repeats, menus, on);
        const auto planned = timed(repeats, [&] { activate(manager, active, kind); });
        bareTime += bare;
        planTime += planned;
        state.SetIterationTime(std::chrono::duration<double>(planned).count());
    }
    perActivation(state, kind, repeats, planTime, bareTime, "bare_us");
}

// A relation between every two activations (one that leaves the groups as they are, so that
// every activation sees the same panels), so that each activation plans afresh, beside the
// activation as it was made before the plans, in the same iteration; `ratio` is the planning
// activation's time / that of the activation before the plans.
void BM_PlanAfterRelation(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    const Menus menus(static_cast<std::size_t>(state.range(1)));
    const auto& handles = menus.handles();
    Manager manager;
    panels(manager, handles);
    const std::vector<MenuMember> active = activeOf(handles, kind);
    test::TableActivation<Menu> before;
    const std::size_t repeats = repeatsFor(handles.size());
    Clock::duration planTime{};
    Clock::duration beforeTime{};
    for (auto _ : state) {
        Clock::duration planned{};
        Clock::duration old{};
        for (std::size_t r = 0; r < repeats; ++r) {
            manager.join(handles[0], handles[1]);  // already together: the groups stay
            planned += timed(1, [&] { activate(manager, active, kind); });
            old += timed(1, [&] {
                if (kind == Exclusive) {
                    before.exclusive(manager, active.front());
                } else {
                    before.related(manager, active);
                }
            });
        }
        planTime += planned;
        beforeTime += old;
        state.SetIterationTime(std::chrono::duration<double>(planned).count());
    }
    perActivation(state, kind, repeats, planTime, beforeTime, "before_us");
}

void kindsAndCounts(benchmark::internal::Benchmark* bench) {
    for (const int kind : {RelatedOne, RelatedSeveral, Exclusive}) {
        for (const int elements : {64, 1024, 16384, 100000}) {
            bench->Args({kind, elements});
        }
    }
    bench->ArgNames({"kind", "N"});
}

void elementCounts(benchmark::internal::Benchmark* bench) {
    for (const int elements : {64, 1024, 16384, 100000}) {
        bench->Arg(elements);
    }
    bench->ArgName("N");
}

void layerShapes(benchmark::internal::Benchmark* bench) {
    for (const int layers : {2, 8, 64}) {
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
BENCHMARK(BM_PlanAgainstBareLoop)->Apply(kindsAndCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanAfterRelation)->Apply(kindsAndCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayersUpdate)->Apply(layerShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayersAgainstBareLoop)->Apply(layerShapes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandedOutLayersAgainstBareLoop)->Apply(layerShapes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateExclusive)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateRelated)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeactivateAll)->Apply(shapes)->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench
