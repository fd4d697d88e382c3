// Sub-devices of OpenCL 1.2 on, made by PoCL through the test layer: equally and by counts,
// the way back to the parent, the refusals, and the sub-devices' OpenCL references.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_checks.h"
#include "common/errors.h"
#include "libqv.h"
#include "opencl/generic/raw.h"
#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace test = norvel::test;
namespace common = norvel::quarn::common;
namespace raw = norvel::quarn::generic::raw;

namespace {

// Each expected partition type below starts with one of these two values, and the whole vector is
// compared with the sub-device's partition_type() answer.
constexpr std::intptr_t partition_equally = 0x1086;
constexpr std::intptr_t partition_by_counts = 0x1087;

// Typed over test::partitioning_versions; the fixture holds no state, only the child runner and
// the sub-device checker shared by the tests.
template <typename Version>
class Partitioning : public ::testing::Test {
protected:
    using device = typename Version::device;

    // Runs the checks on the version's one root device in a child in front of the layer.
    template <typename Checks>
    void run_on_root_device(const Checks& run_checks) {
        test::layer_child child;
        child.config().present_all(Version::presented);
        // The log is taken before run so the lambda can hand it to the checks;
        // RefusalsRaiseTheirErrors reads the OpenCL calls made inside the child from it.
        const std::string log = child.log_calls();
        const test::child_result result = child.run([&] {
            test::child_checks checks;
            const std::vector<device> roots = Version::all_devices();
            checks.expect(roots.size() == 1, "one root device is found");
            // run_checks only runs when exactly one root exists, so front() is never taken on an
            // empty vector; the failed expectation above reports the other cases.
            if (roots.size() == 1)
                run_checks(checks, roots.front(), log);
            return checks.exit_status();
        });
        // The child's exit status carries the outcome of all its checks back to the parent
        // process, and its output is printed when that status is not 0.
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    // Each sub-device has the compute units asked for, is no root device, leads back to the
    // root and tells how it was made.
    static void expect_sub_devices(test::child_checks& checks, const device& root,
                                   const std::vector<device>& subs,
                                   const std::vector<std::uint32_t>& units,
                                   const std::vector<std::intptr_t>& type, const std::string& how) {
        // The count is checked on its own, and the loop stops at the shorter vector, so a size
        // mismatch is reported once and never indexes past either vector.
        checks.expect(subs.size() == units.size(),
                      how + ": " + std::to_string(units.size()) + " sub-devices");
        for (std::size_t i = 0; i < subs.size() && i < units.size(); ++i) {
            const std::string which = how + ", sub-device " + std::to_string(i);
            checks.expect(subs[i].max_compute_units() == units[i], which + ": compute units");
            checks.expect(!subs[i].is_root_device(), which + ": no root device");
            checks.expect(subs[i].parent_device() == root, which + ": its parent is the root");
            // Compares the call handles' pointers, so the sub-device must hold the very handle
            // object of its root, not an equal one.
            checks.expect(raw::get_call_handle(subs[i]).get() == raw::get_call_handle(root).get(),
                          which + ": shares the root's call handle");
            checks.expect(subs[i].partition_type() == type, which + ": partition type");
        }
    }
};

TYPED_TEST_SUITE(Partitioning, test::partitioning_versions, test::version_names);

TYPED_TEST(Partitioning, EquallyAndByCountsGiveTheComputeUnitsAskedFor) {
    using device = typename TypeParam::device;
    // The root is taken by value, so the partition calls below run on a copy of the device handed
    // in.
    this->run_on_root_device([](test::child_checks& checks, device root, const std::string&) {
        const std::uint32_t units = root.max_compute_units();
        checks.expect(root.is_root_device() && root.partition_type().empty(),
                      "the root device is one and has no partition type");
        checks.expect(root.partition_equally_supported() && root.partition_by_counts_supported(),
                      "PoCL splits equally and by counts");

        // Equally by 1 gives one sub-device per compute unit: with 4 units the expected units are
        // {1, 1, 1, 1} and each partition type is {partition_equally, 1, 0}.
        TestFixture::expect_sub_devices(checks, root, root.partition_equally(1),
                                        std::vector<std::uint32_t>(units, 1),
                                        {partition_equally, 1, 0}, "equally by 1");
        // PoCL answers the partition type with one closing zero.
        TestFixture::expect_sub_devices(checks, root, root.partition_by_counts({1, units - 1}),
                                        {1, units - 1}, {partition_by_counts, 1, units - 1, 0},
                                        "by counts 1 and the rest");
    });
}

TYPED_TEST(Partitioning, RefusalsRaiseTheirErrors) {
    using device = typename TypeParam::device;
    this->run_on_root_device([](test::child_checks& checks, device root, const std::string& log) {
        const std::uint32_t units = root.max_compute_units();
        std::size_t mark = 0;
        // The result is dropped; this call only moves mark past the calls logged so far, so the
        // check after the refusal sees just the calls that partition_by_counts made.
        test::calls_since(log, mark);
        checks.expect_throw<std::logic_error>(
            "a count of 0",
            [&] {
                // A single zero among non-zero counts is enough to be refused with this message.
                root.partition_by_counts({2, 0, 1});
            },
            "Cannot create a device with zero compute units.  Invalid usage of "
            "device::partition_by_counts()");
        checks.expect(test::calls_since(log, mark).empty(),
                      "a count of 0 is refused before OpenCL is asked");

        checks.expect_throw<std::logic_error>(
            "the parent of a root device", [&] { root.parent_device(); },
            "Querying for the parent of a root-level device.  You should add a check using "
            "device::is_root_device() before calling device::parent_device().");
        checks.expect_throw<common::invalid_value>("equally by 0",
                                                   [&] { root.partition_equally(0); });
        using affinity_domain = typename test::affinity_domain_of<TypeParam>::type;
        checks.expect_throw<common::invalid_value>(
            "by the NUMA domain", [&] { root.partition_by_affinity(affinity_domain::numa); });
        checks.expect_throw<common::invalid_device_partition_count>(
            "by counts beyond the compute units", [&] {
                // The counts add up to one more than the device has: with 4 units, {4, 1} asks for
                // 5.
                root.partition_by_counts({units, 1});
            });
        checks.expect_throw<common::invalid_device_partition_count>(
            "by no counts", [&] { root.partition_by_counts({}); });
        // A sub-device from partitioning equally by 1 has a single compute unit, and partitioning
        // it again fails with its own error type.
        device sub = root.partition_equally(1).at(0);
        checks.expect_throw<common::device_partition_failed>("a sub-device of one compute unit",
                                                             [&] { sub.partition_equally(1); });
    });
}

TYPED_TEST(Partitioning, ASubDevicesReferenceCountFollowsItsCopies) {
    using device = typename TypeParam::device;
    this->run_on_root_device([](test::child_checks& checks, device root, const std::string&) {
        // partition_equally returns the sub-devices by value, and only the first is kept;
        // raw::refcount reads its OpenCL reference count.
        const device sub = root.partition_equally(1).at(0);
        checks.expect(raw::refcount(sub) == 1, "a new sub-device has one reference");
        {
            // Copying a device takes another OpenCL reference, and the copy's destruction at the
            // end of the block releases it.
            const device copy = sub;
            checks.expect(raw::refcount(sub) == 2, "a copy takes a second reference");
        }
        checks.expect(raw::refcount(sub) == 1, "the copy's end gives it back");
    });
}

// Without clCreateSubDevices in the OpenCL library, libqv cannot make the call.
TEST(PartitioningWithoutClCreateSubDevices, RaisesUnrecoverableError) {
    test::layer_child child;
    // without returns the child, so the layer config can be set in the same chain; the child
    // presents 1.2 but lacks the one entry point the partition needs.
    child.without("clCreateSubDevices").config().present_all(test::opencl_1_2_version::presented);
    const test::child_result result = child.run([] {
        test::child_checks checks;
        const auto roots = test::opencl_1_2_version::all_devices();
        checks.expect(roots.size() == 1, "one root device is found");
        if (roots.size() == 1) {
            auto root = roots.front();
            checks.expect_throw<qv::unrecoverable_error>("equally by 1",
                                                         [&] { root.partition_equally(1); });
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
