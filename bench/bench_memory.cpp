// Heap bytes per membership of a manager's groups and index, beside a hand-written map of the
// same groups, measured in the same run by the allocator's own count of bytes in use.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actionGroup/GroupManager.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

using Manager = actionGroup::GroupManager<Menu>;

// The heap's bytes in use, chunk headers and rounding included, and the large blocks the
// allocator maps apart (a hash map's bucket array, say).
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr std::size_t kPanel = 16;

// Each member joined into a panel of 16 neighbours, then, for each further layout, included into
// a panel of 16 of a shuffled order, each such panel a group of its own started by a tag member:
// every member in 1 + layouts groups. Answers the memberships.
std::size_t build(Manager& manager, const Menus& members, const std::vector<MenuMember>& tags, std::size_t layouts) {
    const auto& handles = members.handles();
    const std::size_t n = handles.size();
    std::size_t memberships = 0;
    for (std::size_t i = 0; i < n; ++i) {
        manager.join(handles[i - i % kPanel], handles[i]);
        ++memberships;
    }
    std::size_t tag = 0;
    for (std::size_t layout = 0; layout < layouts; ++layout) {
        const std::vector<MenuMember> order = members.shuffled(17 + layout);
        for (std::size_t i = 0; i < n; i += kPanel) {
            const MenuMember& owner = tags[tag++];
            manager.separate(owner, owner);
            ++memberships;
            for (std::size_t j = i; j < n && j < i + kPanel; ++j) {
                manager.include(order[j], owner);
                ++memberships;
            }
        }
    }
    return memberships;
}

// The same groups as a caller keeps them by hand: each group's first name (a tag's, or the
// panel's first member's) to its elements.
using HandMap = std::unordered_map<std::string, std::vector<Menu*>>;

void buildHand(HandMap& map, const Manager& manager) {
    for (const actionGroup::Group<Menu>* group : manager.getGroups()) {
        std::vector<Menu*>& elements = map[group->begin()->getName()];
        for (const MenuMember& member : *group) {
            elements.push_back(member.get());
        }
    }
}

void BM_MemoryPerMembership(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto layouts = static_cast<std::size_t>(state.range(1));
    const Menus members(n);
    std::vector<std::unique_ptr<Menu>> tagMenus;
    std::vector<MenuMember> tags;
    for (std::size_t i = 0; i < layouts * (n / kPanel + 1); ++i) {
        tagMenus.push_back(std::make_unique<Menu>("panel" + std::to_string(i), "no action", true));
        tags.emplace_back(tagMenus.back().get());
    }
    double manager = 0;
    double hand = 0;
    std::size_t memberships = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto indexed = std::make_unique<Manager>();
        memberships = build(*indexed, members, tags, layouts);
        const std::size_t afterManager = heapInUse();
        auto map = std::make_unique<HandMap>();
        buildHand(*map, std::as_const(*indexed));
        const std::size_t afterMap = heapInUse();
        manager = static_cast<double>(afterManager - before) / static_cast<double>(memberships);
        hand = static_cast<double>(afterMap - afterManager) / static_cast<double>(memberships);
        benchmark::DoNotOptimize(map->size());
    }
    state.counters["memberships"] = static_cast<double>(memberships);
    state.counters["manager_B"] = manager;
    state.counters["hand_B"] = hand;
    state.counters["ratio"] = manager / hand;
}

}  // namespace

BENCHMARK(BM_MemoryPerMembership)
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Args({100000, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
