// Which devices libqv serves, at which version, under which numbers, and what it logs about
// the ones it leaves out.
#include "libqv_child.h"

#include <CL/cl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvel::test {
namespace {

// Each of these texts is compared literally with libqv's log lines, so any change to libqv's
// wording has to be made here as well. Sizes count the terminating zero: "OpenCL 1" is 9 bytes and
// gives this line.
constexpr const char* short_read =
    "Skipping a detected OpenCL device because of a short-read of the OpenCL version string.";
constexpr const char* malformed =
    "Skipping a detected OpenCL device because the version string was not formatted properly.";
// Logged for a version text that was read and formed properly but names no version libqv serves,
// such as "OpenCL 1." or "OpenCL 3.0 PoCL".
constexpr const char* unknown_version = "Detected a device with an unknown OpenCL version.";
// Logged when the version text needs more than 1024 bytes, the zero included. That covers the
// 1025-byte text and also a claimed size of 2^40.
constexpr const char* too_long =
    "Skipping a detected OpenCL device because its OpenCL version string is too long.";
// Logged when a device reports a version above the highest one the installation's entry points
// support, so the device is not served.
constexpr const char* too_low =
    "The ICD version installed is too low for the device that was detected.  Update your version "
    "of the ICD.";

// A version text of exactly `size` bytes, its terminating zero included.
std::string version_bytes(const std::string& text, std::size_t size) {
    // Worked example: version_bytes("OpenCL 2.0 ", 1024) pads the text with 'x' to 1023 characters
    // and then appends the zero, giving 1024 bytes. A text longer than size - 1 is cut short. The
    // size must be at least 1.
    std::string bytes = text;
    bytes.resize(size - 1, 'x');
    bytes.push_back('\0');
    return bytes;
}

// One scripted installation, with the exact served-device output and the warning and error lines
// it must produce.
struct detection_case {
    // Also used as the gtest parameter name, so it must be unique and made only of letters, digits
    // and underscores.
    const char* name;
    opencl_layer_config script;         // scripted platforms and devices
    const char* layer_without;          // the entry point the installation lacks, or ""
    // One "device N type T node P" line per served device. T runs from 1 for OpenCL 1.0 to 6 for
    // 2.2, and P is the platform's association number.
    const char* served;                 // what served_devices() prints
    // Compared in order with the log's warning and error lines; an empty list means there must be
    // none.
    std::vector<std::string> problems;  // warn and error lines, in order
};

// In platform_numbers_follow_associations the first platform's only device is 3.0, which is
// unknown, so the second platform becomes node 1 and the third becomes node 2. In the same way,
// platforms with no devices take no number.
std::vector<detection_case> detection_cases() {
    // Each case gets a freshly built config, so the chained builder calls of one case never touch
    // another case.
    const auto scripted = [] { return opencl_layer_config{}.scripted(); };
    // fail_call counts calls to one function. In device_count_fails the third clGetDeviceIDs call
    // is the second platform's count (after the first platform's count and list), so the first
    // device stays served. The logged error codes are the numeric OpenCL values: -33 is
    // CL_INVALID_DEVICE, -5 is CL_OUT_OF_RESOURCES and -6 is CL_OUT_OF_HOST_MEMORY.
    return {
        {"six_versions_with_vendor_words",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.0 a")
             .add_device("OpenCL 1.1 b")
             .add_device("OpenCL 1.2 c")
             .add_device("OpenCL 2.0 d")
             .add_device("OpenCL 2.1 e")
             .add_device("OpenCL 2.2 f"),
         "",
         "device 1 type 1 node 1\ndevice 2 type 2 node 1\ndevice 3 type 3 node 1\n"
         "device 4 type 4 node 1\ndevice 5 type 5 node 1\ndevice 6 type 6 node 1\n",
         {}},
        // Sizes count the terminating zero: 9 bytes are too short, 10 are read.
        {"short_read_below_ten_bytes",
         scripted()
             .add_platform()
             .add_device("OpenCL 1")
             .add_device("OpenCL 1.")
             .add_device("OpenCL 1.1"),
         "",
         "device 1 type 2 node 1\n",
         {short_read, unknown_version}},
        {"malformed_prefix",
         scripted()
             .add_platform()
             .add_device("OpenCl 1.2 x")
             .add_device("OpenCL-1.2 x")
             .add_device_bytes(std::string("\0OpenCL 1.2", 11)),
         "",
         "",
         {malformed, malformed, malformed}},
        {"unknown_versions",
         scripted()
             .add_platform()
             .add_device("OpenCL 1,2")
             .add_device("OpenCL 1.5")
             .add_device("OpenCL 3.0 PoCL"),
         "",
         "",
         {unknown_version, unknown_version, unknown_version}},
        {"device_info_error_on_the_size_query",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_device_info(CL_INVALID_DEVICE)
             .add_device("OpenCL 1.1"),
         "",
         "device 1 type 2 node 1\n",
         {"Skipping a detected OpenCL device because clGetDeviceInfo returned the error -33."}},
        {"device_info_error_on_the_text_read",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_call("clGetDeviceInfo", 2, CL_OUT_OF_RESOURCES),
         "",
         "",
         {"Skipping a detected OpenCL device because clGetDeviceInfo returned the error -5."}},
        {"platform_count_fails",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_every_call("clGetPlatformIDs", CL_OUT_OF_HOST_MEMORY),
         "",
         "",
         {"clGetPlatformIDs failed with error code -6, aborting."}},
        {"platform_list_fails",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_call("clGetPlatformIDs", 2, CL_OUT_OF_RESOURCES),
         "",
         "",
         {"clGetPlatformIDs failed with error code -5, aborting."}},
        // A platform without devices answers CL_DEVICE_NOT_FOUND: it contributes nothing, and
        // the platforms after it are still examined.
        {"platforms_without_devices_are_passed_over",
         scripted()
             .add_platform()
             .add_platform()
             .add_device("OpenCL 1.2")
             .add_platform()
             .add_platform()
             .add_device("OpenCL 2.0"),
         "",
         "device 1 type 3 node 1\ndevice 2 type 4 node 2\n",
         {}},
        // Any other failure of the count ends the detection; earlier devices stay.
        {"device_count_fails",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_call("clGetDeviceIDs", 3, CL_OUT_OF_RESOURCES),
         "",
         "device 1 type 3 node 1\n",
         {"clGetDeviceIDs failed with error code -5, aborting."}},
        {"device_list_fails",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .fail_call("clGetDeviceIDs", 2, CL_OUT_OF_RESOURCES),
         "",
         "",
         {"clGetDeviceIDs failed with error code -5, aborting."}},
        // Platform numbers go to platforms in the order their first device is associated.
        {"platform_numbers_follow_associations",
         scripted()
             .add_platform()
             .add_device("OpenCL 3.0")
             .add_platform()
             .add_device("OpenCL 1.2")
             .add_device("OpenCL 2.0")
             .add_platform()
             .add_device("OpenCL 1.1"),
         "",
         "device 1 type 3 node 1\ndevice 2 type 4 node 1\ndevice 3 type 2 node 2\n",
         {unknown_version}},
        {"version_text_up_to_one_kibibyte",
         scripted()
             .add_platform()
             .add_device_bytes(version_bytes("OpenCL 1.2 ", 1025))
             .add_device_bytes(version_bytes("OpenCL 2.0 ", 1024)),
         "",
         "device 1 type 4 node 1\n",
         {too_long}},
        {"absurd_version_text_size",
         scripted()
             .add_platform()
             .add_device("OpenCL 1.2")
             .answer_size("clGetDeviceInfo", CL_DEVICE_VERSION, 1ull << 40),
         "",
         "",
         {too_long}},
        {"installation_below_the_device",
         scripted().add_platform().add_device("OpenCL 2.2").add_device("OpenCL 2.1"),
         "clSetProgramReleaseCallback",
         "device 1 type 5 node 1\n",
         {too_low}},
        // Every installation that got this far serves OpenCL 1.0 devices, even one that lacks
        // the 1.0-only clSetCommandQueueProperty.
        {"one_zero_device_without_the_one_zero_set",
         scripted().add_platform().add_device("OpenCL 1.0"),
         "clSetCommandQueueProperty",
         "device 1 type 1 node 1\n",
         {}},
    };
}

// The fixture carries only the parameter; each run works in its own child process.
class Detection : public testing::TestWithParam<detection_case> {};

// Runs print_served_devices in a child against the case's script, with the named entry point
// removed when it is not empty.
TEST_P(Detection, ServesAndSkipsAsTheVersionTextsSay) {
    const detection_case& c = GetParam();
    const libqv_run run =
        run_libqv(libqv_setup(c.script).without(c.layer_without), print_served_devices);
    // A fatal assertion, so that the output and log checks never run against a child that crashed
    // or failed.
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, c.served);
    EXPECT_EQ(messages(run.log, {"warning", "error"}), c.problems) << run.log_text;
}

// The cases are named after detection_case::name, which is why those names must be unique.
INSTANTIATE_TEST_SUITE_P(Scripted, Detection, testing::ValuesIn(detection_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetectionLog, TellsTheStoryInOrder) {
    const libqv_run run = run_libqv(libqv_setup(opencl_layer_config{}
                                                    .scripted()
                                                    .add_platform()
                                                    .add_device("OpenCL 1.2 x")
                                                    .add_device("OpenCL 2.2 y")
                                                    .add_device("OpenCL 2.0 z"))
                                        .without("clSetProgramReleaseCallback"),
                                    print_served_devices);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    // Exact equality over info and warning lines: any info line added to initialization or
    // shutdown breaks this list.
    const std::vector<std::string> expected{
        "Attempting to load OpenCL library.",
        "Started initialization of libqv.",
        "OpenCL ICD version 1.0 support detected",
        "OpenCL ICD version 1.1 support detected",
        "OpenCL ICD version 1.2 support detected",
        "OpenCL ICD version 2.0 support detected",
        "OpenCL ICD version 2.1 support detected",
        "Detected a device that supports OpenCL 1.2",
        "Associated an OpenCL 1.2 device with libqv.",
        "Detected a device that supports OpenCL 2.2",
        too_low,
        "Detected a device that supports OpenCL 2.0",
        "Associated an OpenCL 2.0 device with libqv.",
        "Completed initialization of libqv.",
        "Started shutdown of libqv.",
        "Completed shutdown of libqv.",
        "Closing OpenCL library.",
    };
    EXPECT_EQ(messages(run.log, {"info", "warning"}), expected) << run.log_text;
}

// PoCL itself, presented by the layer as each OpenCL version in turn.
class PoCLPresented : public testing::TestWithParam<int> {};

TEST_P(PoCLPresented, AsOneDeviceOfThatCapabilityType) {
    // Indexed by the test parameter; the range 0 to 5 matches these six entries, and entry i is
    // served as type i + 1.
    const char* versions[] = {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"};
    const int index = GetParam();
    const libqv_run run = run_libqv(libqv_setup(opencl_layer_config{}.present_all(versions[index])),
                                    print_served_devices);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    // Worked example: index 3 presents "2.0", which must come out as "device 1 type 4 node 1".
    EXPECT_EQ(run.child.output, "device 1 type " + std::to_string(index + 1) + " node 1\n");
    EXPECT_EQ(messages(run.log, {"warning", "error"}), std::vector<std::string>{}) << run.log_text;
}

// testing::Range leaves out its end, so the parameters are 0 to 5.
INSTANTIATE_TEST_SUITE_P(Versions, PoCLPresented, testing::Range(0, 6));

// POCL_DEVICES asks PoCL for two pthread devices on its single platform; the layer presents them
// as 1.2 and 2.0, and both get node 1.
TEST(PoCL, TwoDevicesOfOnePlatformShareItsNode) {
    const libqv_run run = run_libqv(
        libqv_setup(opencl_layer_config{}.present_device(0, "1.2").present_device(1, "2.0"))
            .set("POCL_DEVICES", "pthread pthread"),
        print_served_devices);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, "device 1 type 3 node 1\ndevice 2 type 4 node 1\n");
}

// Without the layer, PoCL reports its own version, which libqv does not know: nothing is served
// and exactly one unknown-version warning is logged.
TEST(PoCL, UnaidedIsAnUnknownVersion) {
    const libqv_run run = run_libqv(libqv_setup::system_loader(), [] {
        // Held open so that libqv's dlclose at exit leaves the loader mapped: once unloaded,
        // the loader's own allocations would show up as leaks under LeakSanitizer.
        if (dlopen("libOpenCL.so.1", RTLD_NOW) == nullptr)
            return 2;
        // The child's exit status is whatever print_served_devices returns; the 2 above marks a
        // failed dlopen.
        return print_served_devices();
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, "");
    EXPECT_EQ(messages(run.log, {"warning", "error"}), std::vector<std::string>{unknown_version})
        << run.log_text;
}

}  // namespace
}  // namespace norvel::test
