// The property lists that the three kinds of split hand to clCreateSubDevices, as the layer's
// call log shows them (read the way OpenCL reads them): by counts the counts end with a zero and
// the list with another, the other kinds end after their one value. The counting call and the
// filling call get the same list.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace test = norvel::test;

namespace {

using words = std::vector<std::uint64_t>;

// A split and the lists of its OpenCL calls: the counting call, and the filling call when
// OpenCL makes sub-devices.
template <typename Device>
struct split_case {
    const char* what;
    std::function<void(Device&)> split;
    words list;
    bool makes_sub_devices;
};

template <typename Version>
std::vector<split_case<typename Version::device>> split_cases() {
    using device = typename Version::device;
    using affinity_domain = typename test::affinity_domain_of<Version>::type;
    return {
        {"equally by 2", [](device& d) { d.partition_equally(2); }, {0x1086, 2, 0}, true},
        {"by counts 3 and 1",
         [](device& d) {
             d.partition_by_counts({3, 1});
         },
         {0x1087, 3, 1, 0, 0},
         true},
        {"by no counts", [](device& d) { d.partition_by_counts({}); }, {0x1087, 0, 0}, false},
        {"by the NUMA domain",
         [](device& d) { d.partition_by_affinity(affinity_domain::numa); },
         {0x1088, 1, 0},
         false},
        {"by the next partitionable domain",
         [](device& d) { d.partition_by_affinity(affinity_domain::next_partitionable); },
         {0x1088, 32, 0},
         false},
    };
}

template <typename Version>
class PartitionPropertyLists : public ::testing::Test {};

TYPED_TEST_SUITE(PartitionPropertyLists, test::partitioning_versions, test::version_names);

TYPED_TEST(PartitionPropertyLists, EachSplitHandsOpenclItsListEndedAsItShouldBe) {
    using version = TypeParam;
    const auto cases = split_cases<version>();
    test::layer_child child;
    child.set("POCL_MAX_PTHREAD_COUNT", "4");
    child.config().present_all(version::presented).log_partition_properties();
    const std::string log = child.log_calls();
    const test::child_result result = child.run([&] {
        auto roots = version::all_devices();
        if (roots.size() != 1 || roots.front().max_compute_units() != 4)
            return 2;
        for (const auto& c : cases) {
            try {
                c.split(roots.front());
            } catch (const std::exception&) {
                // Refused by OpenCL, as expected for the splits that make no sub-devices.
            }
        }
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;

    std::vector<test::logged_call> calls;
    for (const test::logged_call& call : test::read_call_log(log))
        if (call.function == "clCreateSubDevices")
            calls.push_back(call);
    std::size_t next = 0;
    for (const auto& c : cases) {
        for (const bool filling : {false, true}) {
            if (filling && !c.makes_sub_devices)
                continue;
            SCOPED_TRACE(std::string(c.what) + (filling ? ", filling call" : ", counting call"));
            ASSERT_LT(next, calls.size()) << "the call is missing";
            const words& arguments = calls[next++].arguments;
            ASSERT_GE(arguments.size(), 5u);
            EXPECT_EQ(words(arguments.begin() + 5, arguments.end()), c.list);
            // num_devices, out_devices and num_devices_ret
            EXPECT_EQ(arguments[2] != 0, filling);
            EXPECT_EQ(arguments[3] != 0, filling);
            EXPECT_EQ(arguments[4] != 0, !filling);
        }
    }
    EXPECT_EQ(next, calls.size()) << "more calls than splits";
}

}  // namespace
