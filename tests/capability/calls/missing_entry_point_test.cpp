// A capability call whose OpenCL function the installation lacks fails as a whole: status -1,
// the block untouched, one critical line in the log.
#include "capability_call_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace norvel::test {
namespace {

TEST(CapabilityCallMissingEntryPoint, FailsWithACriticalLineAndLeavesTheBlockAlone) {
    layer_child layer;
    // Every device is presented as OpenCL 1.2, which the check below expects as version index 2.
    layer.config().present_all("1.2");
    // clCreateSubDevices is taken out of the installation so the call has no entry point, and
    // critical-level logging goes to a file that is read once the child has ended.
    layer.without("clCreateSubDevices")
        .set("QV_LOG_LEVEL", "critical")
        .set("QV_LOG_TARGET", "file");
    const child_result child = run_on_layer(layer, [] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_FALSE(devices.empty());
        ASSERT_EQ(devices.front().version_index, 2);
        qv::argument_blocks::clCreateSubDevices block{
            .in_device = devices.front().handle->cl_device,
            .properties = nullptr,
            .num_devices = 0,
            .pad1 = 0,
            .out_devices = nullptr,
            .num_devices_ret = nullptr,
            .result = 12345,
            .pad2 = 0};
        const auto before = block;
        EXPECT_EQ(call(devices.front(), block), QV_UNRECOVERABLE_ERROR);
        // The whole block is compared, pad fields included, with the copy taken before the call.
        EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
    const std::string log = read_file(layer.directory() + "/libqv.log");
    const std::string line =
        "[critical] clCreateSubDevices was called but it is not supported by the ICD\n";
    const std::size_t first = log.find(line);
    // The line must appear once: a second search starting just past the first match must find
    // nothing.
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged more than once:\n" << log;
}

}  // namespace
}  // namespace norvel::test
