#include "bench_main.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace norvel::bench {

int run_bench(int argc, char** argv, const char* name, const std::function<int(bool)>& bench) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace norvel::bench
