/*
 * Builds two report lines from the medians of alternate and back_to_back. Each time is turned into
 * microseconds by multiplying by 1e6, and each ratio divides the product side by the direct side.
 */
#include "arm_report.h"

#include <cstdio>

namespace norvel::bench {

void print_arms(const char* what, const char* product, const side_medians& alternating,
                const back_to_back_medians& in_a_row) {
    std::printf("%-26s alternating   direct %9.1f us  %s %9.1f us  ratio %.3f\n", what,
                alternating.first * 1e6, product, alternating.second * 1e6,
                alternating.second / alternating.first);
    // A ratio above 1 means the product side was slower: 12.0 us against 10.0 us prints 1.200.
    std::printf(
        "%-26s back to back  direct %9.1f us  %s %9.1f us  ratio %.3f  "
        "cpu direct %9.1f us  %s %9.1f us  ratio %.3f\n",
        what, in_a_row.wall.first * 1e6, product, in_a_row.wall.second * 1e6,
        in_a_row.wall.second / in_a_row.wall.first, in_a_row.cpu.first * 1e6, product,
        in_a_row.cpu.second * 1e6, in_a_row.cpu.second / in_a_row.cpu.first);
}

}  // namespace norvel::bench
