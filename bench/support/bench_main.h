// The entry of every benchmark program.
#pragma once

#include <functional>

namespace norvel::bench {

// Runs `bench` with brief = true when --brief is given (a few runs, to check that the program
// works) and returns its status. `--load N` keeps N threads spinning beside the benchmark for
// its whole run. An exception or an unknown argument becomes "<name>: <what>" on stderr and
// status 1.
int run_bench(int argc, char** argv, const char* name, const std::function<int(bool)>& bench);

}  // namespace norvel::bench
