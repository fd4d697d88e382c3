/*
 * Opens every device libqv serves with a call handle each, and runs GoogleTest checks inside a
 * layer child so that a failure becomes its exit status. open_served_devices asks for the count
 * first, then the numbers, and sorts them into device-number order. For each device it reads node
 * 0's capability type, finds the first node of that type and opens a call handle on it. The
 * handles stay open until close_served_devices is given the same vector.
 */
#include "capability_call_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvel::test {

child_result run_on_layer(const layer_child& child, const std::function<void()>& checks) {
    return child.run([&] {
        checks();
        // HasFailure sees every failed EXPECT or ASSERT of the running test, so any failure in
        // checks makes the child exit with 1.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
}

std::vector<served_device> open_served_devices() {
    uint64_t count = 0;
    EXPECT_EQ(qv_get_root_devices(0, nullptr, &count, nullptr), QV_SUCCESS);
    std::vector<qv_device_number> numbers(count);
    EXPECT_EQ(qv_get_root_devices(count, numbers.data(), &count, nullptr), QV_SUCCESS);
    std::sort(numbers.begin(), numbers.end());
    std::vector<served_device> devices;
    for (const qv_device_number number : numbers) {
        served_device device{.number = number};
        uint64_t type = 0;
        uint64_t size = 0;
        EXPECT_EQ(qv_get_capability_node_info(number, 0, QV_NODE_INFO_CAPABILITY_TYPE, sizeof type,
                                              &type, &size, nullptr),
                  QV_SUCCESS);
        // Capability type 1 gives index 0 and type 6 gives index 5.
        device.version_index = static_cast<int>(type) - 1;
        qv_node_number node = 0;
        EXPECT_EQ(qv_find_capability_nodes(number, type, 1, &node, &size, nullptr), QV_SUCCESS);
        EXPECT_EQ(qv_create_call_handle(number, node, &device.handle, nullptr), QV_SUCCESS);
        devices.push_back(device);
    }
    return devices;
}

void close_served_devices(const std::vector<served_device>& devices) {
    for (const served_device& device : devices) {
        qv_close_call_handle(device.handle);
    }
}

}  // namespace norvel::test
