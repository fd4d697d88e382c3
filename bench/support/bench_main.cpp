/*
 * Parses the command line into options, keeps the requested busy threads running while the
 * benchmark runs, and turns any std::exception from parsing, setup or the run into a message and
 * status 1.
 */
#include "bench_main.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "busy_threads.h"

namespace norvel::bench {

namespace {

struct options {
    bool brief = false;
    int load = 0;
};

int load_count(const char* text) {
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    // strtol must consume the whole text. For "12x", end stops at x; for an empty text, end stays
    // at text; both are rejected, as is any count outside 0..1024.
    if (end == text || *end != '\0' || count < 0 || count > 1024)
        throw std::invalid_argument("--load wants a count of threads from 0 to 1024");
    return static_cast<int>(count);
}

options read_options(int argc, char** argv) {
    options read;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--brief") {
            read.brief = true;
        } else if (argument == "--load" && i + 1 < argc) {
            read.load = load_count(argv[++i]);
        } else {
            throw std::invalid_argument("unknown argument " + argument +
                                        " (usage: [--brief] [--load N])");
        }
    }
    return read;
}

}  // namespace

int run_bench(int argc, char** argv, const char* name, const std::function<int(bool)>& bench) {
    try {
        const options chosen = read_options(argc, argv);
        // Lives for the whole call to bench, so the threads spin during the run and are stopped
        // and joined when this scope ends, on a throw too.
        const busy_threads load(chosen.load);
        if (chosen.load > 0)
            std::printf("with %d busy threads beside\n", chosen.load);
        return bench(chosen.brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace norvel::bench
