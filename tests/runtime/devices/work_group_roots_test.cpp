// The integer roots that spread a largest work-group size: exact floors, no overflow.
#include "devices/work_group_roots.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace norvel::talvo::library {
namespace {

// Each row holds an input and the floors of its square and cube roots.
struct root_case {
    std::uint64_t value;
    std::uint64_t square_root;
    std::uint64_t cube_root;
};

TEST(WorkGroupRootsTest, RootsAreFloors) {
    // All 64 bits set, where 4294967296 squared and 2642246 cubed no longer fit.
    constexpr std::uint64_t largest = ~std::uint64_t{0};
    // Take 8192: 90^2 = 8100 fits below it but 91^2 = 8281 does not, and 20^3 = 8000 fits but 21^3
    // = 9261 does not.
    const root_case cases[] = {
        {0, 0, 0},      {1, 1, 1},
        {7, 2, 1},      {8, 2, 2},
        {256, 16, 6},   {1000, 31, 10},
        {1024, 32, 10}, {4096, 64, 16},
        {8192, 90, 20}, {largest, 4294967295u, 2642245},
    };
    for (const root_case& c : cases) {
        EXPECT_EQ(integer_square_root(c.value), c.square_root) << c.value;
        EXPECT_EQ(integer_cube_root(c.value), c.cube_root) << c.value;
    }
}

TEST(WorkGroupRootsTest, CubeRootIsTheLargestWhoseCubeFits) {
    // 2642245^3 = 18446724184312856125 fits in 64 bits, 2642246^3 does not.
    EXPECT_EQ(integer_cube_root(18446724184312856125u), 2642245u);
    // One below an exact cube must fall to the lower root.
    EXPECT_EQ(integer_cube_root(18446724184312856124u), 2642244u);
}

}  // namespace
}  // namespace norvel::talvo::library
