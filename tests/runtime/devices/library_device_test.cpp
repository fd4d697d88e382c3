// Device objects: the dispatcher they own and forward to, their names and numbers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "child_checks.h"
#include "devices/opencl_device.h"
#include "fake_device.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl_layer_child.h"
#include "properties/element_text.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Refuses everything, so that a test sees which dispatcher was called.
class refusing_dispatcher : public device_work_dispatcher {
public:
    // Both submit methods throw the same text, so a test can tell from the message alone that a
    // call reached this dispatcher and not some other one.
    void submit_dag(command_dag&&) override { throw std::runtime_error("the first dispatcher"); }
    void submit_release(std::shared_ptr<library_device>, std::shared_ptr<library_device>,
                        std::uint64_t, std::exception_ptr) override {
        throw std::runtime_error("the first dispatcher");
    }
    // start and shutdown do nothing, so any lifecycle calls the device makes on this dispatcher
    // cannot end a test early or throw.
    void start() override {}
    void shutdown() override {}
};

TEST(LibraryDeviceTest, WithoutADispatcherSubmissionsAreRefused) {
    const auto device = std::make_shared<fake_device>();
    command_dag graph;
    // The graph holds one node so that its size afterwards shows whether the refused submit
    // consumed it; the check below expects the moved-from graph to still hold that node, so a
    // refused submit_dag leaves the caller's graph untouched.
    graph.insert_node(nullptr);
    const std::string refused = "Accessing a device dispatcher that is null.";
    EXPECT_EQ(message_of([&] { device->submit_dag(std::move(graph)); }), refused);
    EXPECT_EQ(graph.nodes().size(), 1u);
    // submit_release is refused with the same message as submit_dag, so both forwarding paths
    // check for a missing dispatcher before doing anything else.
    EXPECT_EQ(message_of([&] { device->submit_release(device, device, 1); }), refused);
}

TEST(LibraryDeviceTest, ASecondDispatcherIsRefusedAndStaysWithTheCaller) {
    const auto device = std::make_shared<fake_device>();
    // The first dispatcher is accepted; from now on the device must keep forwarding to it.
    device->set_dispatcher(std::make_unique<refusing_dispatcher>());
    std::unique_ptr<device_work_dispatcher> second = std::make_unique<refusing_dispatcher>();
    EXPECT_EQ(message_of([&] { device->set_dispatcher(std::move(second)); }),
              "Attempting to set a dispatcher on a library device that already has one set.");
    // The refused pointer is still non-null after the throw, which shows set_dispatcher takes
    // ownership only when it accepts the dispatcher.
    EXPECT_NE(second, nullptr);
    // The message can only come from the first dispatcher, so the failed second set_dispatcher did
    // not replace it.
    EXPECT_EQ(message_of([&] { device->submit_release(device, device, 1); }),
              "the first dispatcher");
}

TEST(LibraryDeviceTest, DevicesHaveDifferentNumbers) {
    const auto first = std::make_shared<fake_device>();
    const auto second = std::make_shared<fake_device>();
    // Two devices built the same way must still get distinct object identifiers.
    EXPECT_NE(first->object_id(), second->object_id());
}

// Both friendly texts of the version's device, with the device's name answered as given.
template <typename Device, typename Find>
void expect_friendly_texts(const char* presented, const std::string& name, const Find& find,
                           const std::string& expected) {
    // The checks run in a child process whose test layer presents every device at the given
    // version and answers the CL_DEVICE_NAME query with name, so the expected text is fully set by
    // the arguments.
    norvel::test::layer_child child;
    child.config().present_all(presented).answer_text("clGetDeviceInfo",
                                                      0x102B /* CL_DEVICE_NAME */, name);
    // The lambda runs inside the child; its checks are collected there and reported through the
    // child's exit status, which the parent compares with 0 and prints the child's output on
    // failure.
    const auto result = child.run([&] {
        norvel::test::child_checks checks;
        const auto found = find();
        checks.expect(found.size() == 1, "one device");
        // The guard keeps front() from being called on an empty result when discovery finds no
        // device, leaving only the failed count check.
        if (found.size() == 1) {
            const auto device = std::make_shared<Device>(found.front());
            checks.expect(device->friendly_summary() == expected,
                          "summary: " + device->friendly_summary());
            checks.expect(device->friendly_short_description() == expected,
                          "short description: " + device->friendly_short_description());
            // The property tree must agree with friendly_summary(): the FRIENDLY_SUMMARY node has
            // exactly one element and its text equals the expected string.
            const auto node = device->get_property({"ROOT", "FRIENDLY_SUMMARY"});
            checks.expect(node->num_elements() == 1 && element_string_at(*node, 0) == expected,
                          "the tree's summary");
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

TEST(OpenCLDeviceTest, FriendlyTextsNameTheVersionAndTheDevice) {
    expect_friendly_texts<opencl_1_2_device>("1.2", "abc", quarn::opencl_1_2::get_all_devices,
                                             "OpenCL 1.2 device named: abc");
    expect_friendly_texts<opencl_2_0_device>("2.0", "abc", quarn::opencl_2_0::get_all_devices,
                                             "OpenCL 2.0 device named: abc");
    // An empty device name still yields the full prefix, ending in "named: " with nothing after
    // it.
    expect_friendly_texts<opencl_2_0_device>("2.0", "", quarn::opencl_2_0::get_all_devices,
                                             "OpenCL 2.0 device named: ");
}

}  // namespace
}  // namespace norvel::talvo::library
