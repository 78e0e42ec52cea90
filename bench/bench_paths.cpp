// The inputs that once made a relation or a removal cost in proportion to the whole list: each
// benchmark applies them once per iteration at N statements or members, for growth fits.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using Manager = actionGroup::GroupManager<Menu>;

std::size_t sizeOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void finish(benchmark::State& state, std::size_t groups) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sizeOf(state)));
    state.SetComplexityN(static_cast<std::int64_t>(sizeOf(state)));
    state.counters["groups"] = static_cast<double>(groups);
}

// N joins of a member to its panel's tag, the list read (through the non-const getGroups())
// after each, as a program that shows the number of groups does.
void BM_PathJoinsReadBetween(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + n / 16 + 1);
    const auto& handles = menus.handles();
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        for (std::size_t i = 0; i < n; ++i) {
            manager.join(handles[n + i / 16], handles[i]);
            groups = manager.getGroups().size();
        }
        benchmark::DoNotOptimize(groups);
    }
    finish(state, groups);
}

// The same joins with the list read through the const getGroups(), which hands out nothing to
// edit: the index follows the relations throughout.
void BM_PathJoinsReadConstBetween(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + n / 16 + 1);
    const auto& handles = menus.handles();
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        for (std::size_t i = 0; i < n; ++i) {
            manager.join(handles[n + i / 16], handles[i]);
            groups = std::as_const(manager).getGroups().size();
        }
        benchmark::DoNotOptimize(groups);
    }
    finish(state, groups);
}

std::unique_ptr<actionGroup::MemberCollection<Menu>> collectionOf(const Menus& menus) {
    auto collection = std::make_unique<actionGroup::MemberCollection<Menu>>();
    for (const MenuMember& member : menus.handles()) {
        collection->add(member);
    }
    return collection;
}

// A collection of N members in panels of 16 made by joins, every member then removed one by one
// in a shuffled order.
void BM_PathRemoveOneByOne(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n);
    const std::vector<MenuMember> order = menus.shuffled(3);
    std::size_t groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto collection = collectionOf(menus);
        for (std::size_t i = 0; i < n; ++i) {
            if (i % 16 != 0) {
                collection->getGroupManager().join(menus.handles()[i - i % 16], menus.handles()[i]);
            }
        }
        groups = std::as_const(collection->getGroupManager()).getGroups().size();
        state.ResumeTiming();
        for (const MenuMember& member : order) {
            collection->remove(member);
        }
        state.PauseTiming();
        collection.reset();
        state.ResumeTiming();
    }
    finish(state, groups);
}

// The same removals from a collection whose members two layers group, each in panels of 16 of
// its own: the layers take each removed member out of their groups too.
void BM_PathRemoveWithLayers(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n);
    const std::vector<MenuMember> order = menus.shuffled(3);
    std::size_t groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto collection = collectionOf(menus);
        auto states = std::make_unique<actionGroup::ActionStates<Menu>>(*collection);
        for (const std::uint64_t seed : {11U, 13U}) {
            const std::string layer = "layer" + std::to_string(seed);
            states->addLayer(layer);
            const std::vector<MenuMember> members = menus.shuffled(seed);
            for (std::size_t i = 0; i < n; ++i) {
                if (i % 16 != 0) {
                    states->applyStatement(layer, actionGroup::Relation::Join, members[i - i % 16], members[i], "bench",
                                           static_cast<int>(i));
                }
            }
        }
        groups = std::as_const(*states->groupManager("layer11")).getGroups().size();
        state.ResumeTiming();
        for (const MenuMember& member : order) {
            collection->remove(member);
        }
        state.PauseTiming();
        states.reset();
        collection.reset();
        state.ResumeTiming();
    }
    finish(state, groups);
}

// N / 2 pairs, then the first pair joined to each other pair in turn: one group that grows by
// two members a join, merged with a pair each time.
void BM_PathJoinGrowingGroup(benchmark::State& state) {
    const std::size_t n = sizeOf(state) & ~std::size_t{1};
    const Menus menus(n);
    const auto& handles = menus.handles();
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        for (std::size_t i = 0; i < n; i += 2) {
            manager.join(handles[i], handles[i + 1]);
        }
        for (std::size_t i = 2; i < n; i += 2) {
            manager.join(handles[0], handles[i]);
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

// A group of its own for each of the first N menus (separate with itself).
void groupEach(Manager& manager, const Menus& menus, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        manager.separate(menus.handles()[i], menus.handles()[i]);
    }
}

// One member included into each of N one-member groups in a shuffled order, then excluded from
// them in another: a member held by many groups.
void BM_PathMemberInManyGroups(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + 1);
    const MenuMember& shared = menus.handles()[n];
    const std::vector<MenuMember> into = menus.shuffled(5);
    const std::vector<MenuMember> outOf = menus.shuffled(7);
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        groupEach(manager, menus, n);
        for (const MenuMember& owner : into) {
            if (owner.get() != shared.get()) {
                manager.include(shared, owner);
            }
        }
        for (const MenuMember& owner : outOf) {
            if (owner.get() != shared.get()) {
                manager.exclude(shared, owner);
            }
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

// A group of its own for each of the first N menus, and the last menu included into each of them
// in list order.
Manager memberInEveryGroup(const Menus& menus, std::size_t n) {
    Manager manager;
    groupEach(manager, menus, n);
    for (std::size_t i = 0; i < n; ++i) {
        manager.include(menus.handles()[n], menus.handles()[i]);
    }
    return manager;
}

enum class Order { Ascending, Descending };

// One member held by N groups, excluded from them in list order or in the reverse order.
void BM_PathMemberLeavesManyGroups(benchmark::State& state, Order order) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + 1);
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager = memberInEveryGroup(menus, n);
        for (std::size_t i = 0; i < n; ++i) {
            manager.exclude(menus.handles()[n], menus.handles()[order == Order::Ascending ? i : n - 1 - i]);
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

// One member held by N groups, which joins merge into one, one after another: the first group
// taking each next one in.
void BM_PathMergeGroupsOfAMember(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + 1);
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager = memberInEveryGroup(menus, n);
        for (std::size_t i = 1; i < n; ++i) {
            manager.join(menus.handles()[0], menus.handles()[i]);
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

// A member alone in the first group and held by N groups behind it, asked N times for a group of
// its own (separate with itself), which that first group is.
void BM_PathOneMemberGroupFirst(benchmark::State& state) {
    const std::size_t n = sizeOf(state);
    const Menus menus(n + 1);
    const MenuMember& shared = menus.handles()[n];
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        manager.separate(shared, shared);
        for (std::size_t i = 0; i < n; ++i) {
            manager.separate(menus.handles()[i], menus.handles()[i]);
            manager.include(shared, menus.handles()[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            manager.separate(shared, shared);
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

// N statements, four at a time: a member given a group of its own and included into a group
// that grows, then that group joined with another one-member group, which merges it and moves
// it to the end of the list. The growing group shares more names with the groups behind it at
// each join.
void BM_PathOverlappingJoins(benchmark::State& state) {
    const std::size_t rounds = sizeOf(state) / 4;
    const Menus menus(2 * rounds + 1);
    const auto& handles = menus.handles();
    const MenuMember& grown = handles[2 * rounds];
    std::size_t groups = 0;
    for (auto _ : state) {
        Manager manager;
        manager.separate(grown, grown);
        for (std::size_t i = 0; i < rounds; ++i) {
            const MenuMember& shared = handles[2 * i];
            const MenuMember& merged = handles[2 * i + 1];
            manager.separate(shared, shared);
            manager.include(shared, grown);
            manager.separate(merged, merged);
            manager.join(grown, merged);
        }
        groups = std::as_const(manager).getGroups().size();
    }
    finish(state, groups);
}

}  // namespace

BENCHMARK(BM_PathJoinsReadBetween)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathJoinsReadConstBetween)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathRemoveOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathRemoveWithLayers)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathJoinGrowingGroup)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(16000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathMemberInManyGroups)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_PathMemberLeavesManyGroups, inListOrder, Order::Ascending)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathMemberLeavesManyGroups, inReverseOrder, Order::Descending)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathMergeGroupsOfAMember)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathOverlappingJoins)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathOneMemberGroupFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
