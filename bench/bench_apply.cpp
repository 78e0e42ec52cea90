// applyActionFile: N generated statements over a collection of N menus; the relations against
// the plain scans they replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"
#include "tests/support/ScanManager.h"

namespace quorvel::bench {

namespace {

using Collection = actionGroup::MemberCollection<Menu>;
using Manager = actionGroup::GroupManager<Menu>;

void applyFile(benchmark::State& state, const ActionFile& file) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Menus menus(count);
    Collection collection;
    for (const MenuMember& member : menus.handles()) {
        collection.add(member);
    }
    std::size_t groups = 0;
    for (auto _ : state) {
        auto manager = std::make_unique<Manager>();
        manager->applyActionFile(collection.getMemberMap(), file.path.c_str());
        state.PauseTiming();
        groups = manager->getGroups().size();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.statements));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.SetComplexityN(static_cast<std::int64_t>(count));
    state.counters["groups"] = static_cast<double>(groups);
}

// m0 <+> m1, m1 <+> m2, ...: one group that grows by one member a statement.
void BM_ApplyJoinChain(benchmark::State& state) {
    applyFile(state, joinChainFile(static_cast<std::size_t>(state.range(0))));
}

// The four relations in equal shares within panels of 16 menus: the number of groups grows
// with N, which the scans of the group list made quadratic.
void BM_ApplyRelationMix(benchmark::State& state) {
    applyFile(state, relationMixFile(static_cast<std::size_t>(state.range(0))));
}

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int count : {1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        bench->Arg(count);
    }
}

using Clock = std::chrono::steady_clock;

struct Statement {
    int operatorCode;
    MenuMember a;
    MenuMember b;
};

// N statements over N / 2 menus, the four relations in turn, each between two menus of the same
// panel of 16 neighbours; names as "m12" or, long, as a form designer makes them.
class RelationWork {
public:
    RelationWork(std::size_t count, bool longNames) {
        MenuMember::setNameMethod(&Menu::getName);
        MenuMember::setStateMethod(&Menu::setState);
        const std::size_t names = count / 2;
        for (std::size_t i = 0; i < names; ++i) {
            const std::string name = longNames ? "actionFileRecentProjects_entry" + std::to_string(i) : menuName(i);
            menus.push_back(std::make_unique<Menu>(name, "no action", true));
            handles.emplace_back(menus.back().get());
        }
        constexpr std::size_t kPanel = 16;
        Random random(0x5eedULL);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t panel = random.below(names) / kPanel * kPanel;
            const std::size_t width = std::min(kPanel, names - panel);
            statements.push_back(
                {static_cast<int>(i % 4), handles[panel + random.below(width)], handles[panel + random.below(width)]});
        }
    }

    template <typename Manager>
    void applyTo(Manager& manager) const {
        for (const Statement& statement : statements) {
            manager.applyStatement(statement.operatorCode, statement.a, statement.b);
        }
    }

private:
    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<MenuMember> handles;
    std::vector<Statement> statements;
};

// The elements of each group in list order, to see that both gave the same.
template <typename List>
std::vector<std::vector<const Menu*>> elementsOf(const List& groups) {
    std::vector<std::vector<const Menu*>> all;
    for (const auto* group : groups) {
        all.emplace_back();
        for (const MenuMember& member : *group) {
            all.back().push_back(member.get());
        }
    }
    return all;
}

// Each iteration applies the statements with the manager and with the plain scans, timed apart,
// so that both see the same machine load; the reported time is the manager's, `ratio` is
// scan time / manager time.
void BM_RelationsAgainstScan(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const RelationWork work(count, state.range(1) != 0);
    Clock::duration indexedTime{};
    Clock::duration scanTime{};
    std::size_t groups = 0;
    for (auto _ : state) {
        auto manager = std::make_unique<Manager>();
        auto scan = std::make_unique<test::ScanManager<Menu>>();
        const auto start = Clock::now();
        work.applyTo(*manager);
        const auto middle = Clock::now();
        work.applyTo(*scan);
        const auto stop = Clock::now();
        indexedTime += middle - start;
        scanTime += stop - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
        if (elementsOf(manager->getGroups()) != elementsOf(scan->getGroups())) {
            state.SkipWithError("the manager and the plain scans gave different groups");
            break;
        }
        groups = manager->getGroups().size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["scan_ms"] =
        std::chrono::duration<double, std::milli>(scanTime).count() / static_cast<double>(state.iterations());
    state.counters["ratio"] =
        std::chrono::duration<double>(scanTime).count() / std::chrono::duration<double>(indexedTime).count();
}

void relationSizes(benchmark::internal::Benchmark* bench) {
    for (const int longNames : {0, 1}) {
        for (const int count : {1000, 2000, 4000, 8000, 10000}) {
            bench->Args({count, longNames});
        }
    }
}

}  // namespace

BENCHMARK(BM_ApplyJoinChain)->Apply(sizes)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyRelationMix)->Apply(sizes)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationsAgainstScan)
    ->Apply(relationSizes)
    ->ArgNames({"N", "long"})
    ->Iterations(3)  // the manual time is the manager's alone: left to itself, the scans would run thousands of times
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
