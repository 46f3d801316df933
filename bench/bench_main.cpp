// The benchmarks share one connection of the plugin, as the plugin itself has only one:
// it is opened before the first benchmark and closed after the last.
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
