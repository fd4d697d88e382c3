// Devices of every version start and stop through the test layer: their log lines, the
// builtin program, the 2.x default device queue, and the release of a shut-down device.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.h"
#include "device_versions.h"
#include "devices/library_program.h"
#include "devices/opencl_device_lifecycle_impl.h"
#include "devices/opencl_program.h"

namespace norvel::talvo::library {
namespace {

// Reads a whole file; one that cannot be opened gives empty text, so the contains checks on it
// fail and print nothing useful.
std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A plain substring test.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts exact matches of the function name among the logged calls.
int count_of(const std::vector<std::string>& calls, const std::string& function) {
    int count = 0;
    for (const std::string& call : calls)
        count += call == function ? 1 : 0;
    return count;
}

// A device whose default device queue the test reads.
template <typename Traits>
class inspected_device final : public opencl_version_device<Traits> {
public:
    using opencl_version_device<Traits>::opencl_version_device;
    // Exposes the protected default device queue so a test can inspect it after initialize.
    const auto& default_device_queue() const { return this->default_device_queue_; }
};

// Typed over all_versions; version-dependent checks branch on TypeParam::index.
template <typename Version>
class DeviceLifecycleTest : public ::testing::Test {};
TYPED_TEST_SUITE(DeviceLifecycleTest, all_versions);

TYPED_TEST(DeviceLifecycleTest, StartsAndStopsWithItsLogLines) {
    norvel::test::layer_child child;
    const std::string& log = child.log_calls();
    // Info-level logging to a file is needed for the text checks made after the child ends.
    child.set("TALVO_LOG_LEVEL", "info").set("TALVO_LOG_TARGET", "file");
    // The log file lives in the child's own directory.
    const std::string talvo_log = child.directory() + "/talvo.log";
    // constexpr so that the 2.x-only checks below can sit under if constexpr.
    constexpr int version = TypeParam::index;
    using device_type = inspected_device<typename TypeParam::traits>;
    // The device is made as an inspected_device, which makes the later static_cast to device_type
    // valid.
    run_with_device<TypeParam, device_type>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            checks.expect(device->get_builtin_program() == nullptr, "no builtin program before");
            std::size_t mark = 0;
            // With mark at 0, the calls collected next cover everything logged from the start
            // through initialize.
            device->initialize();
            const auto calls = norvel::test::calls_since(log, mark);

            const auto builtin = device->get_builtin_program();
            checks.expect(builtin != nullptr && builtin->is_builtin() &&
                              builtin->user_label() == "Builtin Kernels",
                          "a builtin program");
            // The dynamic_cast tells a program of OpenCL builtin kernels apart from an empty
            // program.
            const bool opencl_program =
                dynamic_cast<opencl_version_program<typename TypeParam::traits>*>(builtin.get()) !=
                nullptr;
            // Before 1.2 the builtin program is empty and no builtin kernels are requested; from
            // 1.2 they are created but never built.
            if (version <= quarn::generic::v1_1) {
                checks.expect(!opencl_program, "1.0 and 1.1: an empty program");
                checks.expect(!called(calls, "clCreateProgramWithBuiltInKernels"),
                              "builtin kernels are not asked for");
            } else {
                checks.expect(opencl_program, "a program of PoCL's builtin kernels");
                checks.expect(called(calls, "clCreateProgramWithBuiltInKernels") &&
                                  !called(calls, "clBuildProgram"),
                              "made and not built");
            }
            // One host queue; 2.x one more, the emulated default device queue.
            const int queues = count_of(calls, "clCreateCommandQueue") +
                               count_of(calls, "clCreateCommandQueueWithProperties");
            // For example, 2.0 expects one host queue plus the default device queue, 2 in all; 1.2
            // expects 1.
            checks.expect(queues == (version >= quarn::generic::v2_0 ? 2 : 1), "the queues");
            if constexpr (version >= quarn::generic::v2_0) {
                // PoCL prefers a size of 0; the layer's inert queue answers what it was given.
                const auto& inspected = static_cast<const device_type&>(*device);
                const auto& queue = inspected.default_device_queue();
                // The default device queue must be marked default, have no profiling, and have
                // size 0, matching the device's preferred size of 0.
                checks.expect(queue != nullptr && queue->is_default() &&
                                  !queue->profiling_enabled() && queue->device_queue_size() == 0 &&
                                  inspected.device_wrapper().queue_on_device_preferred_size() == 0,
                              "the default device queue, of the preferred size 0, no profiling");
            }
            checks.expect(device->endian_little(), "PoCL is little-endian");

            std::size_t again = 0;
            // Moves again to the end of the log, so the calls after the second initialize can be
            // counted.
            norvel::test::calls_since(log, again);
            // A second initialize fails when it tries to set a dispatcher that is already there.
            checks.expect_throw<std::logic_error>(
                "a second initialize", [&] { device->initialize(); },
                "Attempting to set a dispatcher on a library device that already has one set.");
            // After the failed second initialize the builtin program is the same object and no
            // OpenCL call was made.
            checks.expect(device->get_builtin_program() == builtin &&
                              norvel::test::calls_since(log, again).empty(),
                          "a second initialize changes nothing");
            // The device must be shut down inside the child; the log text checked below includes
            // its destroy line.
            device->shutdown();
        });

    // The host queue of 1.x is in order, without profiling.
    if (version <= quarn::generic::v1_2) {
        // The third argument of each host queue creation is expected to be 0, which is read as no
        // properties, per the comment above.
        for (const auto& call : norvel::test::read_call_log(log)) {
            if (call.function == "clCreateCommandQueue") {
                EXPECT_EQ(call.arguments.at(2), 0u) << "queue properties";
            }
        }
    }

    // Read only after the child has finished, so the log file is complete.
    const std::string text = file_text(talvo_log);
    const std::string dotted = TypeParam::presented;
    EXPECT_TRUE(contains(text, "Begin initialization of OpenCL " + dotted + " device 0x")) << text;
    EXPECT_TRUE(contains(text, "Completed initialization of OpenCL " + dotted + " device named: "))
        << text;
    EXPECT_TRUE(contains(text, "Destroying OpenCL " + dotted + " device 0x")) << text;
    // 2.0 logs the longer detection line; 1.2, 2.1 and 2.2 end the line right after the kernel
    // count.
    const std::string detection = version == quarn::generic::v2_0
                                      ? "Detected 4 builtin kernels. Creating a program that "
                                        "contains them."
                                      : "Detected 4 builtin kernels.\n";
    // Versions before 1.2 log no detection line at all.
    EXPECT_EQ(contains(text, detection), version >= quarn::generic::v1_2) << text;
    // Only 2.x versions log creating a default device queue.
    EXPECT_EQ(contains(text, "Creating the default device command-queue."),
              version >= quarn::generic::v2_0)
        << text;
}

// After shutdown the builtin program still holds its device, so the device is destroyed only when
// the last program reference goes.
TYPED_TEST(DeviceLifecycleTest, AShutDownDeviceIsDestroyedWhenReleased) {
    norvel::test::layer_child child;
    run_with_device<TypeParam>(
        child, [](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            device->initialize();
            auto builtin = device->get_builtin_program();
            device->shutdown();
            // Taken before the local reset, so the device's lifetime can be watched without
            // keeping it alive.
            const std::weak_ptr<library_device> weak = device;
            device.reset();
            // The builtin program is now the only owner of the device.
            checks.expect(!weak.expired(), "the builtin program keeps its device");
            checks.expect(builtin->device() != nullptr, "and reaches it");
            // Dropping the program releases the last reference, so the device is destroyed.
            builtin.reset();
            checks.expect(weak.expired(), "then it goes");
        });
}

// When every context creation fails, initialize throws quarn::common::out_of_resources.
TEST(DeviceLifecycleTest, AFailedContextFailsInitialize) {
    norvel::test::layer_child child;
    // Every clCreateContext call is answered with the given failure code.
    child.config().fail_every_call("clCreateContext", -5);
    run_with_device<version_1_2>(
        child, [](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            // Only initialize is expected to throw; the device was built without trouble.
            checks.expect_throw<quarn::common::out_of_resources>("initialize",
                                                                 [&] { device->initialize(); });
        });
}

// The context error callback writes error lines to the log and does nothing else; the child exits
// with status 0.
TEST(DeviceLifecycleTest, TheContextCallbackOnlyLogs) {
    norvel::test::layer_child child;
    child.set("TALVO_LOG_LEVEL", "info").set("TALVO_LOG_TARGET", "file");
    const std::string talvo_log = child.directory() + "/talvo.log";
    // Every device presents itself as OpenCL 2.0, so the opencl_2_0 device type applies.
    child.config().present_all("2.0");
    const auto result = child.run([] {
        // Not initialized; the callback only needs a device to name.
        const auto device =
            std::make_shared<opencl_2_0_device>(quarn::opencl_2_0::get_all_devices().front());
        using traits = quarn::opencl_2_0::traits;
        // A null user_data pointer logs its own error in place of the device's name.
        device_lifecycle::context_error_callback<traits>("text", nullptr, 0, nullptr);
        // A null message is logged as such and is not treated as text.
        device_lifecycle::context_error_callback<traits>(nullptr, nullptr, 0, device.get());
        // A real message is written after the device's name.
        device_lifecycle::context_error_callback<traits>("went wrong", nullptr, 0, device.get());
        return 0;
    });
    // A zero exit status shows none of the three callback calls threw or ended the child.
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const std::string text = file_text(talvo_log);
    EXPECT_TRUE(contains(text, "[error] Expected callback user_data to not be NULL.")) << text;
    const std::string prefix =
        "[error] OpenCL context error callback triggered for device: OpenCL 2.0 device named: ";
    EXPECT_TRUE(contains(text, prefix)) << text;
    EXPECT_TRUE(contains(text, ".  Message is null.\n")) << text;
    EXPECT_TRUE(contains(text, ".  Message: went wrong.\n")) << text;
}

}  // namespace
}  // namespace norvel::talvo::library
