/*
 * Runs the benchmarks the command line selects, or exits with 1 before any run on an unknown
 * argument.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    Log::SetConsoleLevel(Log::Level::Warn);  // keep the figures readable
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
