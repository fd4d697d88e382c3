#include "alternating_timer.h"

#include <time.h>

#include <algorithm>

#include "busy_threads.h"

namespace norvel::bench {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double process_cpu_seconds() {
    // The busy threads first: what they spend between the two readings counts, never less.
    const double busy = busy_threads_cpu_seconds();
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - busy;
}

}  // namespace norvel::bench
