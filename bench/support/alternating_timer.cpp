#include "alternating_timer.h"

#include <algorithm>

namespace norvel::bench {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace norvel::bench
