// quorvel-bench: Google Benchmark's runner, plus child modes for the peak-memory measurement.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/Main.h"
#include "bench/Support.h"

namespace quorvel::bench {

namespace {

std::string& storedSelfPath() {
    static std::string path;
    return path;
}

}  // namespace

const std::string& selfPath() { return storedSelfPath(); }

}  // namespace quorvel::bench

int main(int argc, char** argv) {
    using namespace quorvel::bench;
    // A child started by the peak-memory benchmark does its one walk and nothing else, so
    // that its peak is the reader's.
    if (argc == 4 && std::strcmp(argv[1], "--walk-reader") == 0) {
        return walkReader(argv[2]) == 0 ? reportPeak(argv[3]) : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0) {
        return reportPeak(argv[2]);
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    storedSelfPath() = error ? std::string(argv[0]) : self.string();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeScratchFolder();
    return 0;
}
