// MemberCollection: add, find, remove (with groups) and print at N members.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using Collection = actionGroup::MemberCollection<Menu>;
using MenuGroup = actionGroup::Group<Menu>;

// Each registration below passes N as its first argument. finish() relies on that for both the
// item count and the complexity N, so a new one must keep N first.
std::size_t sizeOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Fills the collection and spreads its members over `groupCount` disjoint groups of consecutive
// members, handed straight to the manager's list, which owns them from then on.
void fill(Collection& collection, const Menus& menus, std::size_t groupCount) {
    for (const MenuMember& member : menus.handles()) {
        collection.add(member);
    }
    auto& groups = collection.getGroupManager().getGroups();
    std::vector<MenuGroup*> made;
    for (std::size_t g = 0; g < groupCount; ++g) {
        auto group = std::make_unique<MenuGroup>();
        // The raw pointer enters the list while the unique_ptr still owns the group, so a throwing
        // push_back leaks nothing; release() then leaves the list as sole owner.
        groups.push_back(group.get());
        made.push_back(group.release());
    }
    const auto& handles = menus.handles();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // Multiplying before dividing maps i evenly onto 0..groupCount-1. With 1000 members and 62
        // groups, i = 16 gives 992 / 1000 = 0 and i = 17 gives 1054 / 1000 = 1, so the first group
        // takes 17 members. groupCount must be at least 1 when there are members, and a count
        // above the number of members leaves some groups empty.
        made[i * groupCount / handles.size()]->add(handles[i]);
    }
}

// Must run after the timing loop, when iterations() is the completed count; each iteration counts
// as N items, so the reported rate is per member.
void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sizeOf(state)));
    state.SetComplexityN(static_cast<std::int64_t>(sizeOf(state)));
}

void BM_CollectionAdd(benchmark::State& state) {
    const Menus menus(sizeOf(state));
    const std::vector<MenuMember> order = menus.shuffled(1);
    for (auto _ : state) {
        auto collection = std::make_unique<Collection>();
        for (const MenuMember& member : order) {
            collection->add(member);
        }
        // Destroying the collection is kept out of the time, which covers its construction and the
        // N adds.
        state.PauseTiming();
        collection.reset();
        state.ResumeTiming();
    }
    finish(state);
}

void BM_CollectionFind(benchmark::State& state) {
    const Menus menus(sizeOf(state));
    Collection collection;
    fill(collection, menus, 1);
    // The names are collected before the loop, so the time holds the lookups and not the building
    // of strings.
    std::vector<std::string> names;
    for (const MenuMember& member : menus.shuffled(2)) {
        names.push_back(member.getName());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(collection.find(name).get());
        }
    }
    finish(state);
}

// Removes every member, in shuffled order, from a collection whose members sit in a fixed
// number of groups; each removal walks the whole group list, as the collection's removal does.
void BM_CollectionRemove(benchmark::State& state) {
    const auto groupCount = static_cast<std::size_t>(state.range(1));
    const Menus menus(sizeOf(state));
    const std::vector<MenuMember> order = menus.shuffled(3);
    for (auto _ : state) {
        // Removal empties the collection, so every iteration needs a newly filled one, built with
        // the clock stopped.
        state.PauseTiming();
        auto collection = std::make_unique<Collection>();
        fill(*collection, menus, groupCount);
        state.ResumeTiming();
        for (const MenuMember& member : order) {
            collection->remove(member);
        }
        state.PauseTiming();
        if (!collection->getGroupManager().getGroups().empty()) {
            state.SkipWithError("groups left after every member was removed");
        }
        collection.reset();
        state.ResumeTiming();
    }
    finish(state);
    // Reports the number of groups at the start of an iteration, since the removals are expected
    // to leave none.
    state.counters["groups"] = static_cast<double>(groupCount);
}

void BM_CollectionPrint(benchmark::State& state) {
    const Menus menus(sizeOf(state));
    Collection collection;
    fill(collection, menus, 16);
    CountingBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        collection.print(out);
    }
    finish(state);
    // One sink serves all iterations, so its count is taken as the total for the run and not
    // multiplied by iterations() as the items are.
    state.SetBytesProcessed(static_cast<std::int64_t>(sink.count()));
}

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int count : {1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        bench->Arg(count);
    }
}

// The group count stays at 16, so the groups themselves grow with N: about 62 members each at
// 1000, 6250 at 100000.
void sizesWithGroups(benchmark::internal::Benchmark* bench) {
    for (const int count : {1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        bench->Args({count, 16});
    }
}

// Panels of 16 members: the number of groups grows with N, and so does every removal's walk.
void sizesWithPanels(benchmark::internal::Benchmark* bench) {
    // The division rounds down: 1000 members give 62 groups, a few of them with 17 members, and
    // 10000 give 625.
    for (const int count : {1000, 2000, 5000, 10000}) {
        bench->Args({count, count / 16});
    }
}

}  // namespace

// Complexity() fits the times of all sizes against the N that finish() sets.
BENCHMARK(BM_CollectionAdd)->Apply(sizes)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionFind)->Apply(sizes)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionRemove)->Apply(sizesWithGroups)->Complexity()->Unit(benchmark::kMicrosecond);
// The same function registered a second time; its own name keeps these results and their
// complexity fit apart from the fixed 16-group runs.
BENCHMARK(BM_CollectionRemove)
    ->Name("BM_CollectionRemovePanels")
    ->Apply(sizesWithPanels)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionPrint)->Apply(sizes)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench
