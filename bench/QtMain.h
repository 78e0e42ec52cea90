// The entry of a Qt benchmark program: Qt's offscreen platform unless another is asked for, one
// application object of the kind the benchmarks need, then Google Benchmark's run.
#pragma once

#include <benchmark/benchmark.h>
#include <QtGlobal>

namespace quorvel::bench {

/// Runs the benchmarks given on the command line inside an `Application` (QGuiApplication or
/// QApplication); the program's exit status.
template <typename Application>
int runQtBenchmarks(int argc, char** argv) {
    // A benchmark shows nothing, so it needs no display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorvel::bench
