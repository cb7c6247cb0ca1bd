#pragma once

// Runs the benchmarks the command line selects and shuts the library down: the end of
// every benchmark program whose main() first sets up an application (and whatever its
// benchmarks share). Answers main()'s exit code: 1 for arguments it does not know.
int runBenchmarks(int argc, char **argv);
