// Giving back a device reference that OpenCL refuses (injected by the OpenCL test layer on a
// PoCL device presented as OpenCL 1.2): the release raises, while destructors and move
// assignment, which cannot throw, log the failure to the binding logger and go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
using quarn::opencl_1_2::device;

namespace {

constexpr std::int32_t invalid_device = -33;
const std::string destructor_line = "] [quarn] [error] Exception caught in device::~device().\n";

class ReleaseFailure : public ::testing::Test {
protected:
    void SetUp() override {
        child_.set("QUARN_LOG_LEVEL", "error").set("QUARN_LOG_TARGET", "file");
        child_.config().present_all("1.2");
    }

    std::string quarn_log() const { return test::read_file(child_.directory() + "/quarn.log"); }

    // Discovery takes the first reference; the body runs after it.
    test::child_result run(const std::function<int(device&)>& body) {
        return child_.run([&] {
            std::vector<device> devices = quarn::opencl_1_2::get_all_devices();
            if (devices.size() != 1)
                return 2;
            return body(devices[0]);
        });
    }

    test::layer_child child_;
};

TEST_F(ReleaseFailure, ReleaseRaisesBadImplementationWhateverTheStatus) {
    child_.config().fail_call("clReleaseDevice", 1, invalid_device);
    const test::child_result result = run([](device& d) {
        try {
            quarn::opencl_1_2::raw::release(d);
        } catch (const quarn::common::bad_implementation& e) {
            return std::string(e.what()) ==
                           "OpenCL release operations should never fail.  Complain to your vendor."
                       ? 0
                       : 3;
        }
        return 4;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

TEST_F(ReleaseFailure, TheDestructorLogsOneErrorLineAndReturns) {
    child_.config().fail_call("clReleaseDevice", 1, invalid_device);
    const test::child_result result = run([](device& d) {
        { const device copy(d); }
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = quarn_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(log.ends_with(destructor_line)) << log;
}

// Move assignment cannot throw: the failed release of the target's old reference is logged
// as the destructor logs it, and the move completes.
TEST_F(ReleaseFailure, MoveAssignmentLogsAndCompletes) {
    child_.config().fail_call("clReleaseDevice", 1, invalid_device);
    const test::child_result result = run([](device& d) {
        device target(d);
        device source(d);
        target = std::move(source);
        const bool moved = quarn::opencl_1_2::raw::get_raw_device_id(target) ==
                               quarn::opencl_1_2::raw::get_raw_device_id(d) &&
                           quarn::opencl_1_2::raw::get_raw_device_id(source) == nullptr;
        return moved ? 0 : 3;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = quarn_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(log.ends_with(destructor_line)) << log;
}

// In a = b the old reference goes back first; when b's retain then fails, a is left empty
// with its old call handle, and destroying it makes no call.
TEST_F(ReleaseFailure, CopyAssignmentWhoseRetainFailsLeavesTheTargetEmpty) {
    // Retains: discovery, the copy below, then the assignment's.
    child_.config().fail_call("clRetainDevice", 3, invalid_device);
    const std::string call_log = child_.log_calls();
    const test::child_result result = run([&](device& d) {
        device target(d);
        const qv_call_handle* old_handle = quarn::generic::raw::get_call_handle(target).get();
        std::size_t mark = 0;
        test::calls_since(call_log, mark);
        try {
            target = d;
            return 3;
        } catch (const quarn::common::invalid_device&) {
        }
        if (test::calls_since(call_log, mark) !=
            std::vector<std::string>{"clReleaseDevice", "clRetainDevice"})
            return 4;
        if (quarn::opencl_1_2::raw::get_raw_device_id(target) != nullptr)
            return 5;
        if (quarn::generic::raw::get_call_handle(target).get() != old_handle)
            return 6;
        { const device gone = std::move(target); }
        return test::calls_since(call_log, mark).empty() ? 0 : 7;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(quarn_log(), "");
}

}  // namespace
