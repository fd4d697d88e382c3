// The lines a benchmark prints for one kind of work measured in both patterns.
#pragma once

#include "alternating_timer.h"

namespace norvel::bench {

// Two lines, "<what> alternating" and "<what> back to back": microseconds per call of the
// direct side and the product side (named `product`) and their ratio; the back-to-back line
// adds the process's processor microseconds per call of each side and their ratio.
void print_arms(const char* what, const char* product, const side_medians& alternating,
                const back_to_back_medians& in_a_row);

}  // namespace norvel::bench
