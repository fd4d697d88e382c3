// The entry of every benchmark program.
#pragma once

#include <functional>

namespace norvel::bench {

// Runs `bench` with brief = true when the first argument is --brief (a few runs, to check that
// the program works) and returns its status; an exception becomes "<name>: <what>" on stderr
// and status 1.
int run_bench(int argc, char** argv, const char* name, const std::function<int(bool)>& bench);

}  // namespace norvel::bench
