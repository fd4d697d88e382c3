// The queries and call handles of libqv's C interface, on a scripted installation of five
// devices: three on the first platform, two on the second.
#include "libqv.h"
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace norvel::test {
namespace {

// Types per device number 1 to 5.
constexpr std::array<uint64_t, 5> device_types{QV_CAPABILITY_OPENCL_1_2, QV_CAPABILITY_OPENCL_2_0,
                                               QV_CAPABILITY_OPENCL_1_0, QV_CAPABILITY_OPENCL_2_2,
                                               QV_CAPABILITY_OPENCL_1_1};

// Device numbers follow this order: 1 to 3 on platform 1 and 4 to 5 on platform 2, with the types
// listed in device_types.
opencl_layer_config five_devices() {
    return opencl_layer_config{}
        .scripted()
        .add_platform()
        .add_device("OpenCL 1.2")
        .add_device("OpenCL 2.0")
        .add_device("OpenCL 1.0")
        .add_platform()
        .add_device("OpenCL 2.2")
        .add_device("OpenCL 1.1");
}

// Runs the checks in a child, where libqv sees the five devices; gtest failures inside it are
// printed into its output and make it exit with 1.
void expect_in_child(const std::function<void()>& checks, const std::string& level = "info") {
    // checks is captured by reference and runs inside the child. The child's exit status is the
    // only thing that carries its gtest failures back to the parent.
    const libqv_run run = run_libqv(libqv_setup(five_devices()).set("QV_LOG_LEVEL", level), [&] {
        checks();
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
}

// A sentinel address that is never dereferenced; a call that leaves the error out-parameter equal
// to it has not written that parameter.
qv_error_record* const untouched_error = reinterpret_cast<qv_error_record*>(0x1234);

TEST(QvGetRootDevices, ReportsEveryDeviceOnceWhateverTheCapacity) {
    expect_in_child([] {
        qv_error_record* error = untouched_error;
        // With both out-pointers null and a capacity of 5, the call still succeeds.
        EXPECT_EQ(qv_get_root_devices(5, nullptr, nullptr, &error), QV_SUCCESS);

        // One slot more than there are devices, filled with 99 so that any write beyond the
        // capacity shows.
        std::array<qv_device_number, 6> devices{};
        devices.fill(99);
        uint64_t count = 0;
        // Capacity 0 writes no device but still reports all 5 in the count.
        EXPECT_EQ(qv_get_root_devices(0, devices.data(), &count, &error), QV_SUCCESS);
        EXPECT_EQ(count, 5u);
        EXPECT_EQ(devices[0], 99u);

        // Capacity 2 writes at most two entries, so slot 2 keeps its 99.
        EXPECT_EQ(qv_get_root_devices(2, devices.data(), &count, &error), QV_SUCCESS);
        EXPECT_EQ(count, 5u);
        EXPECT_EQ(devices[2], 99u);

        // The count is reset so that the 5 checked next comes from this call.
        count = 0;
        EXPECT_EQ(qv_get_root_devices(devices.size(), devices.data(), &count, &error), QV_SUCCESS);
        EXPECT_EQ(count, 5u);
        // The order of the numbers is not checked; only the first five slots are sorted, and the
        // sixth must still hold 99.
        std::sort(devices.begin(), devices.begin() + 5);
        EXPECT_EQ(devices, (std::array<qv_device_number, 6>{1, 2, 3, 4, 5, 99}));
        EXPECT_EQ(error, untouched_error) << "the error out-parameter is neither read nor written";
    });
}

// Every associated device has exactly one root node, numbered after its platform.
TEST(QvGetRootCapabilityNodes, ReportThePlatformNumber) {
    expect_in_child([] {
        const std::array<qv_node_number, 5> platforms{1, 1, 1, 2, 2};
        for (qv_device_number device = 1; device <= 5; ++device) {
            qv_node_number node = 0;
            uint64_t count = 7;
            qv_error_record* error = untouched_error;
            EXPECT_EQ(qv_get_root_capability_nodes(device, 1, &node, &count, &error), QV_SUCCESS);
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(node, platforms[device - 1]);
            // Unlike qv_get_root_devices, this call clears the error out-parameter to nullptr on
            // success.
            EXPECT_EQ(error, nullptr);
        }
        qv_node_number node = 77;
        uint64_t count = 7;
        EXPECT_EQ(qv_get_root_capability_nodes(4, 0, &node, &count, nullptr), QV_SUCCESS);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(node, 77u) << "capacity 0 writes no node";
        // Device numbers 0 and 6 lie outside 1 to 5. They still succeed, with a count of 0 and a
        // null error.
        for (const qv_device_number unassociated : {0, 6}) {
            qv_error_record* error = untouched_error;
            EXPECT_EQ(qv_get_root_capability_nodes(unassociated, 1, &node, &count, &error),
                      QV_SUCCESS);
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(error, nullptr);
        }
    });
}

// The sweep of types 0 to 7 goes past every known capability type, so only the one pair per device
// that matches may find a node.
TEST(QvFindCapabilityNodes, FindOnlyTheDeviceOwnType) {
    expect_in_child([] {
        for (qv_device_number device = 1; device <= 5; ++device) {
            for (uint64_t type = 0; type <= 7; ++type) {
                qv_node_number node = 0;
                uint64_t count = 9;
                qv_error_record* error = untouched_error;
                EXPECT_EQ(qv_find_capability_nodes(device, type, 1, &node, &count, &error),
                          QV_SUCCESS);
                const bool own = type == device_types[device - 1];
                EXPECT_EQ(count, own ? 1u : 0u) << "device " << device << " type " << type;
                // Worked example: device 4 has type 2.2 and lives on the second platform, so only
                // type QV_CAPABILITY_OPENCL_2_2 finds node 2 for it.
                EXPECT_EQ(node, own ? (device <= 3 ? 1u : 2u) : 0u);
                EXPECT_EQ(error, nullptr);
            }
        }
        // Capacity 0 still counts the match but leaves node at 77.
        qv_node_number node = 77;
        uint64_t count = 0;
        EXPECT_EQ(qv_find_capability_nodes(1, QV_CAPABILITY_OPENCL_1_2, 0, &node, &count, nullptr),
                  QV_SUCCESS);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(node, 77u);
        EXPECT_EQ(qv_find_capability_nodes(6, QV_CAPABILITY_OPENCL_1_2, 1, &node, &count, nullptr),
                  QV_SUCCESS);
        EXPECT_EQ(count, 0u);
    });
}

TEST(QvGetCapabilityNodeInfo, AnswersTheCapabilityTypeOnly) {
    expect_in_child([] {
        for (qv_device_number device = 1; device <= 5; ++device) {
            uint64_t type = 0;
            uint64_t size = 0;
            qv_error_record* error = untouched_error;
            // The node number 42 does not stop the answer.
            EXPECT_EQ(qv_get_capability_node_info(device, 42, QV_NODE_INFO_CAPABILITY_TYPE, 8,
                                                  &type, &size, &error),
                      QV_SUCCESS);
            EXPECT_EQ(size, 8u);
            EXPECT_EQ(type, device_types[device - 1]);
            EXPECT_EQ(error, nullptr);
        }
        // The size is reported as 8 even though the 4-byte buffer is left unwritten.
        uint32_t small = 0xAAAAAAAA;
        uint64_t size = 0;
        EXPECT_EQ(qv_get_capability_node_info(1, 1, QV_NODE_INFO_CAPABILITY_TYPE, 4, &small, &size,
                                              nullptr),
                  QV_SUCCESS);
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(small, 0xAAAAAAAAu) << "a buffer below 8 bytes stays untouched";
        uint64_t value = 5;
        // Two other parameter codes and the unassociated devices 6 and 0 all succeed, with size 0
        // and the value left at 5.
        for (const auto& [device, param] :
             {std::pair<uint64_t, uint64_t>{1, 2}, {1, 0}, {6, 1}, {0, 1}}) {
            size = 3;
            EXPECT_EQ(qv_get_capability_node_info(device, 1, param, 8, &value, &size, nullptr),
                      QV_SUCCESS);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(value, 5u);
        }
    });
}

TEST(QvCreateCallHandle, HoldsTheOpenCLDeviceAndItsNumber) {
    expect_in_child([] {
        for (qv_device_number device = 1; device <= 5; ++device) {
            qv_call_handle* handle = nullptr;
            qv_error_record* error = untouched_error;
            ASSERT_EQ(qv_create_call_handle(device, 0, &handle, &error), QV_SUCCESS);
            ASSERT_NE(handle, nullptr);
            // Both are zero-based. Worked example: device 5 maps to platform 1, index 1.
            const std::size_t platform = device <= 3 ? 0 : 1;
            const std::size_t index = device <= 3 ? device - 1 : device - 4;
            EXPECT_EQ(reinterpret_cast<uint64_t>(handle->cl_device),
                      scripted_device_handle(platform, index));
            EXPECT_EQ(handle->device_number, device);
            EXPECT_EQ(error, nullptr);
            // Each handle is closed within its own iteration.
            qv_close_call_handle(handle);
        }
        // A sentinel that is never dereferenced; a failed create must leave the caller's pointer
        // unchanged.
        qv_call_handle* const sentinel = reinterpret_cast<qv_call_handle*>(0x5678);
        qv_call_handle* handle = sentinel;
        qv_error_record* error = untouched_error;
        EXPECT_EQ(qv_create_call_handle(6, 1, &handle, &error), QV_UNRECOVERABLE_ERROR);
        EXPECT_EQ(handle, sentinel);
        EXPECT_EQ(error, nullptr);
        // A null out-pointer for the handle fails the call.
        EXPECT_EQ(qv_create_call_handle(1, 1, nullptr, nullptr), QV_UNRECOVERABLE_ERROR);
    });
}

// With the trace level set, no log file is created, which shows that qv_version builds no state.
TEST(QvVersion, AnswersWithoutLoadingOrLogging) {
    const libqv_run run = run_libqv(libqv_setup(five_devices()).set("QV_LOG_LEVEL", "trace"),
                                    [] { return qv_version() == QV_INTERFACE_VERSION ? 0 : 1; });
    EXPECT_EQ(run.child.exit_status, 0);
    EXPECT_FALSE(run.log_file_created) << run.log_text;
}

TEST(TraceLines, FrameEveryImplementedCallWithItsStatus) {
    const libqv_run run = run_libqv(libqv_setup(five_devices()).set("QV_LOG_LEVEL", "trace"), [] {
        // Closing a null handle as the very first call builds the state all the same.
        qv_close_call_handle(nullptr);
        qv_call_handle* handle = nullptr;
        // Device 9 is not associated, so this call ends with code -1; the null handle passed next
        // fails the same way.
        qv_create_call_handle(9, 0, &handle, nullptr);
        qv_call_capability(nullptr, 1, nullptr, nullptr);
        return 0;
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    const std::vector<std::string> expected{
        "qv_close_call_handle: call begin",  "Attempting to load OpenCL library.",
        "Started initialization of libqv.",  "qv_close_call_handle: call complete",
        "qv_create_call_handle: call begin", "qv_create_call_handle: call complete (code=-1)",
        "qv_call_capability: call begin",    "qv_call_capability: call complete (code=-1)",
        "Started shutdown of libqv.",
    };
    // Only the listed messages are kept. Other lines may come between them, but these must all
    // appear, once each and in this order.
    std::vector<std::string> selected;
    for (const std::string& message : messages(run.log, {"trace", "info"})) {
        if (std::find(expected.begin(), expected.end(), message) != expected.end())
            selected.push_back(message);
    }
    EXPECT_EQ(selected, expected) << run.log_text;
}

}  // namespace
}  // namespace norvel::test
