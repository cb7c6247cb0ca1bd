/*
 * Google Benchmark's Initialize takes its own flags out of argc and argv before the remaining
 * arguments are checked.
 */
#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
