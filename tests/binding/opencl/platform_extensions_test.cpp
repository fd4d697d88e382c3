// The platform and context extensions through the test layer: Altera's live-object tracking
// (1.0) and context termination (2.0). PoCL has neither; the layer emulates both when a case
// asks for their entry points.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/errors.h"
#include "context_versions.h"
#include "extension_child.h"
#include "extension_versions.h"
#include "opencl/opencl_2_0/event_promise.h"
#include "opencl_layer_emulation.h"

namespace test = norvel::test;
namespace quarn = norvel::quarn;
namespace common = quarn::common;

namespace {

namespace tracking = quarn::opencl_1_0::extension::cl_altera_live_object_tracking;
namespace termination = quarn::opencl_2_0::extension::cl_khr_terminate_context;

// Tests two OpenCL extensions whose entry points the layer emulates on PoCL only when a case
// configures them. Each case first configures the layer. The child body then checks the
// extension's availability and the logic_error the binding throws when an entry point is absent.
// It also checks that the caller's callback and user data reach the emulation as given. The report
// and terminated_callback records collect what the callbacks saw, so the body can check counts and
// values once the call returns. Terminate support is read from the device's capability value, and
// only one execution status counts as terminated.
constexpr std::uint32_t terminate_capability_query = 0x2031;  // CL_DEVICE_TERMINATE_CAPABILITY_KHR
constexpr std::int32_t context_terminated = -1121;            // CL_CONTEXT_TERMINATED_KHR

// Keeps the last report seen and how many came, so one record shows both whether the callback ran
// and what it was passed.
struct report {
    int calls = 0;
    void* object = nullptr;
    std::string type_name;
    unsigned int reference_count = 0;
};

// Has the report callback's signature. user_data is whatever pointer was passed alongside it, so
// the cast holds only when a report was passed.
void record(void* user_data, void* object, const char* type_name, unsigned int reference_count) {
    auto* seen = static_cast<report*>(user_data);
    ++seen->calls;
    seen->object = object;
    seen->type_name = type_name;
    seen->reference_count = reference_count;
}

// With no entry points configured, both calls must throw logic_error with these exact messages,
// and the callback must never run.
TEST(LiveObjectTrackingTest, WithoutTheEntryPointsBothAreRefused) {
    test::run_with_layer(
        "1.0", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_0::get_all_devices().at(0);
            const auto platform = device.get_platform();
            checks.expect(!tracking::extension_available(device), "PoCL does not list it");
            checks.expect_throw<std::logic_error>(
                "track", [&] { tracking::track_live_objects(platform); },
                "Failed to extract clTrackLiveObjectsAltera function address, is the "
                "cl_altera_live_object_tracking extension actually supported?");
            report seen;
            checks.expect_throw<std::logic_error>(
                "report", [&] { tracking::report_live_objects(platform, record, &seen); },
                "Failed to extract clReportLiveObjectsAltera function address, is the "
                "cl_altera_live_object_tracking extension actually supported?");
            checks.expect(seen.calls == 0, "no report");
        });
}

TEST(LiveObjectTrackingTest, TrackedPlatformsReportThroughTheCallerCallback) {
    test::run_with_layer(
        "1.0",
        [](test::opencl_layer_config& config) {
            // listing returns a config step, which is applied here by hand so the emulated entry
            // points can be added to the same config.
            test::listing("cl_altera_live_object_tracking")(config);
            config.entry_point("clTrackLiveObjectsAltera").entry_point("clReportLiveObjectsAltera");
        },
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_0::get_all_devices().at(0);
            const auto platform = device.get_platform();
            checks.expect(tracking::extension_available(device), "listed");
            report before;
            tracking::report_live_objects(platform, record, &before);
            // Tracking begins only at track_live_objects, so the first report sees nothing.
            // Afterwards the one tracked object is the platform itself, with reference count 1.
            checks.expect(before.calls == 0, "nothing is reported before tracking");
            tracking::track_live_objects(platform);
            report after;
            tracking::report_live_objects(platform, record, &after);
            checks.expect(
                after.calls == 1 &&
                    after.object == quarn::opencl_1_0::raw::get_raw_platform_id(platform) &&
                    after.type_name == test::emulated_live_object_type &&
                    after.reference_count == 1,
                "the callback and its user data reach OpenCL untouched");
        });
}

struct capability_case {
    std::uint64_t value;
    bool supported;
};

TEST(TerminateContextTest, TerminateSupportIsTheContextBit) {
    // Only bit 0 decides. 1 and 3 (binary 11) have it; 0, 2 (binary 10) and 0x13A, which is even,
    // do not.
    const capability_case cases[] = {{0, false}, {1, true}, {2, false}, {0x13A, false}, {3, true}};
    for (const capability_case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each value gets a fresh child in which clGetDeviceInfo answers the capability query with
        // that value.
        test::run_with_layer(
            "2.0",
            [&](test::opencl_layer_config& config) {
                config.answer_value("clGetDeviceInfo", terminate_capability_query, c.value);
            },
            [&](test::child_checks& checks) {
                const auto device = quarn::opencl_2_0::get_all_devices().at(0);
                checks.expect(termination::is_terminate_supported(device) == c.supported,
                              "terminate support");
            });
    }
    // Without an answer configured, the query reaches PoCL, which refuses it, and the refusal must
    // surface as invalid_value.
    test::run_with_layer(
        "2.0", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_2_0::get_all_devices().at(0);
            checks.expect_throw<common::invalid_value>(
                "PoCL refuses the query", [&] { termination::is_terminate_supported(device); });
        });
}

TEST(TerminateContextTest, OnlyTheTerminatedStatusIsTerminated) {
    // Zero, positive statuses and other negative codes all report not terminated.
    for (const std::int32_t status : {0, 1, 2, 3, -1, -5, 0x13A}) {
        EXPECT_FALSE(termination::is_execution_status_terminated(status)) << status;
    }
    EXPECT_TRUE(termination::is_execution_status_terminated(context_terminated));
}

constexpr const char* missing_terminate =
    "Failed to extract clTerminateContextKHR function address, is the cl_khr_terminate_context "
    "extension actually supported?";

// Unlisted, or listed without an entry point: refused, and the context is as it was.
TEST(TerminateContextTest, WithoutTheExtensionTheContextIsLeftAlone) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        test::run_with_layer(
            "2.0", test::listing(listed ? "cl_khr_terminate_context" : "cl_khr_spir"),
            [&](test::child_checks& checks) {
                const auto devices = quarn::opencl_2_0::get_all_devices();
                const auto context =
                    test::context_api<test::opencl_2_0_version>::create({}, devices);
                checks.expect(termination::extension_available(devices.at(0)) == listed,
                              "availability");
                checks.expect_throw<std::logic_error>(
                    "terminate", [&] { termination::terminate(context); }, missing_terminate);
                checks.expect(context.get_devices() == devices, "the context still answers");
            });
    }
}

// The fields are atomic so the body reads what on_terminated wrote without a data race, wherever
// the callback runs.
struct terminated_callback {
    std::atomic<int> calls{0};
    std::atomic<std::int32_t> status{0};
};

void on_terminated(_qv_cl_event*, int status, void* user_data) {
    auto* seen = static_cast<terminated_callback*>(user_data);
    // status is stored before calls is incremented, so once calls reads 1, the status read after
    // it is the one passed.
    seen->status = status;
    ++seen->calls;
}

TEST(TerminateContextTest, TerminationReachesTheEventsCallbacks) {
    test::run_with_layer(
        "2.0",
        [](test::opencl_layer_config& config) {
            test::listing("cl_khr_terminate_context")(config);
            config.entry_point("clTerminateContextKHR");
        },
        [](test::child_checks& checks) {
            const auto devices = quarn::opencl_2_0::get_all_devices();
            const auto context = test::context_api<test::opencl_2_0_version>::create({}, devices);
            auto promise = context.create_user_event();
            auto event = promise.get_event();
            terminated_callback seen;
            termination::set_event_terminated_callback(event, on_terminated, &seen);
            checks.expect(seen.calls == 0, "nothing before termination");
            termination::terminate(context);
            // The count is read right after terminate, so the callback must have run before
            // terminate returned.
            checks.expect(seen.calls == 1, "one call");
            checks.expect(termination::is_execution_status_terminated(seen.status),
                          "with the terminated status");
            checks.expect(context.get_devices() == devices, "the wrapper stays valid");
            // A second termination is refused, and that status must come back as
            // unknown_opencl_error.
            checks.expect_throw<common::unknown_opencl_error>(
                "a second termination", [&] { termination::terminate(context); });
        });
}

}  // namespace
