// The action-file reader against a bare std::getline loop, and the reader's peak memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actionGroup/ParseClusters.h"
#include "bench/Main.h"
#include "bench/Support.h"

extern char** environ;

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

std::size_t getlinePass(const ActionFile& file) {
    std::ifstream input(file.path, std::ios::in);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(input, line)) {
        benchmark::DoNotOptimize(line.data());
        ++lines;
    }
    return lines;
}

std::size_t readerPass(const ActionFile& file) {
    actionGroup::ParseClusters reader(file.path.c_str());
    std::size_t statements = 0;
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        benchmark::DoNotOptimize(statement->operatorCode);
        ++statements;
    }
    return statements;
}

void checkCount(benchmark::State& state, std::size_t got, std::size_t want) {
    if (got != want) {
        state.SkipWithError("the pass did not see every line or statement of the file");
    }
}

// The floor: the same stream, the same getline, nothing done with the line.
void BM_GetlineLoop(benchmark::State& state) {
    const ActionFile& file = realisticFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        checkCount(state, getlinePass(file), file.lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.lines));
}

// Each iteration walks the file once with the bare loop and once with the reader, timed apart,
// so that both see the same machine load; the reported time is the reader's.
void BM_ReaderAgainstGetline(benchmark::State& state) {
    const ActionFile& file = realisticFile(static_cast<int>(state.range(0)));
    Clock::duration getlineTime{};
    Clock::duration readerTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        checkCount(state, getlinePass(file), file.lines);
        const auto middle = Clock::now();
        checkCount(state, readerPass(file), file.statements);
        const auto stop = Clock::now();
        getlineTime += middle - start;
        readerTime += stop - middle;
        state.SetIterationTime(std::chrono::duration<double>(stop - middle).count());
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(file.bytes);
    const double getlineSeconds = std::chrono::duration<double>(getlineTime).count();
    const double readerSeconds = std::chrono::duration<double>(readerTime).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.lines));
    state.counters["getline_MiB/s"] = bytes / getlineSeconds / (1 << 20);
    state.counters["reader_MiB/s"] = bytes / readerSeconds / (1 << 20);
    state.counters["ratio"] = getlineSeconds / readerSeconds;
}

struct ChildPeak {
    long image = 0;   // the child's own image (VmHWM)
    long rusage = 0;  // getrusage in the child, the parent's peak included
};

// Runs this program again as a fresh process in one of its child modes; returns its peaks.
ChildPeak childPeak(std::vector<std::string> arguments) {
    const std::string report = (scratchFolder() / "peak.txt").string();
    arguments.insert(arguments.begin(), selfPath());
    arguments.push_back(report);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& word : arguments) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the measuring child failed");
    }
    ChildPeak peak;
    std::ifstream(report) >> peak.image >> peak.rusage;
    return peak;
}

struct PeakRange {
    ChildPeak lowest;
    long spread = 0;  // highest minus lowest image peak over the runs
};

// Several runs: where the heap and the stack land moves a peak by some pages from run to run.
PeakRange peakRange(const std::vector<std::string>& arguments) {
    constexpr int kRuns = 5;
    PeakRange range{childPeak(arguments), 0};
    long highest = range.lowest.image;
    for (int run = 1; run < kRuns; ++run) {
        const ChildPeak peak = childPeak(arguments);
        range.lowest.image = std::min(range.lowest.image, peak.image);
        range.lowest.rusage = std::min(range.lowest.rusage, peak.rusage);
        highest = std::max(highest, peak.image);
    }
    range.spread = highest - range.lowest.image;
    return range;
}

// Peak RSS of a fresh process that walks the file with the reader, beside one that walks the
// 1 MiB file and one that only starts, each the lowest of five runs. Limit: the 1 MiB walk's
// peak plus the longest line (a page at least) plus the spread of the idle runs, the noise of
// the measurement. The time is that of the five walking children, start-up included.
void BM_ReaderPeakMemory(benchmark::State& state) {
    constexpr long kPageKiB = 4;
    const ActionFile& small = realisticFile(1);
    const ActionFile& file = realisticFile(static_cast<int>(state.range(0)));
    PeakRange idle;
    PeakRange base;
    PeakRange peak;
    for (auto _ : state) {
        idle = peakRange({"--idle"});
        base = peakRange({"--walk-reader", small.path.string()});
        const auto start = Clock::now();
        peak = peakRange({"--walk-reader", file.path.string()});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const long lineKiB = std::max(kPageKiB, static_cast<long>((file.longestLine + 1023) / 1024));
    const long limit = base.lowest.image + lineKiB + idle.spread;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes * 5));
    state.counters["idle_KiB"] = static_cast<double>(idle.lowest.image);
    state.counters["noise_KiB"] = static_cast<double>(idle.spread);
    state.counters["peak_1MiB_KiB"] = static_cast<double>(base.lowest.image);
    state.counters["peak_KiB"] = static_cast<double>(peak.lowest.image);
    state.counters["growth_KiB"] = static_cast<double>(peak.lowest.image - base.lowest.image);
    state.counters["within_limit"] = peak.lowest.image <= limit ? 1 : 0;
    state.counters["rusage_KiB"] = static_cast<double>(peak.lowest.rusage);
}

}  // namespace

int walkReader(const char* fileName) {
    actionGroup::ParseClusters reader(fileName);
    std::size_t statements = 0;
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        benchmark::DoNotOptimize(statement->operatorCode);
        ++statements;
    }
    benchmark::DoNotOptimize(statements);
    return 0;
}

BENCHMARK(BM_GetlineLoop)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderAgainstGetline)->Arg(1)->Arg(16)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderPeakMemory)
    ->Arg(1)
    ->Arg(16)
    ->Arg(128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
