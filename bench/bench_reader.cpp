// The action-file reader against a bare std::getline loop and against the reader's previous
// algorithm (a getline loop that parses each line), and the reader's peak memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "actionGroup/ParseClusters.h"
#include "bench/Main.h"
#include "bench/Support.h"
#include "tests/support/GetlineReader.h"

extern char** environ;

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Statements, comments and blank lines in the realistic file's shares, with names qualified by
// their window and panel ("main_window.toolbar.m12"): about 58 bytes a line.
ActionFile writeQualifiedFile(const std::filesystem::path& path, int mebibytes) {
    static const std::array<const char*, 3> windows = {"main_window", "print_preview", "settings_dialog"};
    static const std::array<const char*, 3> panels = {"toolbar", "menu_bar", "side_panel"};
    static const std::array<const char*, 4> operators = {"<+>", "<->", "<*>", "<%>"};
    static const std::array<const char*, 3> notes = {"# these switch together", "# same panel",
                                                     "# keep apart: they share a shortcut"};
    const std::uintmax_t target = static_cast<std::uintmax_t>(mebibytes) << 20;
    Random random(0x9a11ULL + static_cast<std::uint64_t>(mebibytes));
    const auto name = [&random] {
        return std::string(windows[random.below(windows.size())]) + "." + panels[random.below(panels.size())] + "." +
               menuName(random.below(400));
    };
    std::ofstream out(path, std::ios::binary);
    ActionFile file;
    file.path = path;
    while (file.bytes < target) {
        const std::size_t kind = random.below(100);
        std::string line;
        if (kind < 80) {
            const std::string left = name();
            const std::string right = name();
            const char* op = operators[random.below(operators.size())];
            // The three styles of blanks around the operator, as in the realistic file.
            const std::size_t style = random.below(4);
            const char* const inner = style == 0 ? "" : style == 1 ? "   " : " ";
            line = style == 1 ? "  " : "";
            line.append(left).append(inner).append(op).append(inner).append(right);
            if (kind >= 58) {
                line += "  " + std::string(notes[random.below(notes.size())]);
            }
            ++file.statements;
        } else if (kind < 92) {
            line = (random.below(2) == 0 ? "" : "    ") + std::string(notes[random.below(notes.size())]);
        }
        out << line << '\n';
        file.bytes += line.size() + 1;
        file.lines += 1;
        file.longestLine = std::max(file.longestLine, line.size() + 1);
    }
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return file;
}

enum class Shape { Realistic, Qualified };

const ActionFile& fileOf(Shape shape, int mebibytes) {
    if (shape == Shape::Realistic) {
        return realisticFile(mebibytes);
    }
    static std::map<int, ActionFile> cache;
    auto found = cache.find(mebibytes);
    if (found == cache.end()) {
        const auto path = scratchFolder() / ("qualified-" + std::to_string(mebibytes) + "MiB.txt");
        found = cache.emplace(mebibytes, writeQualifiedFile(path, mebibytes)).first;
    }
    return found->second;
}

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

template <typename Reader>
std::size_t walk(Reader& reader) {
    std::size_t statements = 0;
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        benchmark::DoNotOptimize(statement->operatorCode);
        ++statements;
    }
    return statements;
}

std::size_t readerPass(const ActionFile& file) {
    actionGroup::ParseClusters reader(file.path.c_str());
    return walk(reader);
}

// The reader on a stream the caller opened.
std::size_t streamPass(const ActionFile& file) {
    std::ifstream input(file.path, std::ios::in);
    actionGroup::ParseClusters reader(input, file.path.string());
    return walk(reader);
}

// The reader's previous algorithm: std::getline, then the same parse of each line.
std::size_t previousPass(const ActionFile& file) {
    std::ifstream input(file.path, std::ios::in);
    test::GetlineReader reader(input, file.path.string());
    std::size_t statements = 0;
    while (reader.next()) {
        benchmark::DoNotOptimize(reader.token().operatorCode);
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

// Each iteration walks the file with the bare loop, the reader, the reader on the caller's
// stream and the previous algorithm, each timed apart, so that all see the same machine load;
// the reported time is the reader's. Each ratio is getline time / that walk's time.
void BM_ReaderAgainstGetline(benchmark::State& state) {
    const ActionFile& file = fileOf(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    using Pass = std::size_t (*)(const ActionFile&);
    const std::array<Pass, 4> passes = {getlinePass, readerPass, streamPass, previousPass};
    std::array<Clock::duration, 4> times{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < passes.size(); ++i) {
            const auto start = Clock::now();
            checkCount(state, passes[i](file), i == 0 ? file.lines : file.statements);
            times[i] += Clock::now() - start;
            if (i == 1) {
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            }
        }
    }
    const auto seconds = [&times](std::size_t i) { return std::chrono::duration<double>(times[i]).count(); };
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(file.bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.lines));
    state.counters["line_B"] = static_cast<double>(file.bytes) / static_cast<double>(file.lines);
    state.counters["getline_MiB/s"] = bytes / seconds(0) / (1 << 20);
    state.counters["reader_MiB/s"] = bytes / seconds(1) / (1 << 20);
    state.counters["ratio"] = seconds(0) / seconds(1);
    state.counters["stream_ratio"] = seconds(0) / seconds(2);
    state.counters["previous_ratio"] = seconds(0) / seconds(3);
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
BENCHMARK(BM_ReaderAgainstGetline)
    ->ArgNames({"shape", "MiB"})
    ->Args({static_cast<int>(Shape::Realistic), 1})
    ->Args({static_cast<int>(Shape::Realistic), 16})
    ->Args({static_cast<int>(Shape::Realistic), 128})
    ->Args({static_cast<int>(Shape::Qualified), 16})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderPeakMemory)
    ->Arg(1)
    ->Arg(16)
    ->Arg(128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace quorvel::bench
