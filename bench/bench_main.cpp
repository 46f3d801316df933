// The benchmarks share one game and one connection of the plugin, as the plugin itself
// has only one of each: both are made before the first benchmark and dropped after the last.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::SetUpEnvironment();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::TearDownEnvironment();
    return 0;
}
