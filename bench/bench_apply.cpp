// applyActionFile: N generated statements over a collection of N menus.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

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
// with N, and each statement scans the group list.
void BM_ApplyRelationMix(benchmark::State& state) {
    applyFile(state, relationMixFile(static_cast<std::size_t>(state.range(0))));
}

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int count : {1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        bench->Arg(count);
    }
}

// The mix grows with N times the number of groups; beyond 20,000 one run takes minutes.
void mixSizes(benchmark::internal::Benchmark* bench) {
    for (const int count : {1000, 2000, 5000, 10000, 20000}) {
        bench->Arg(count);
    }
}

}  // namespace

BENCHMARK(BM_ApplyJoinChain)->Apply(sizes)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyRelationMix)->Apply(mixSizes)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
