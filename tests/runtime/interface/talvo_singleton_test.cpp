// Start-up and shutdown of the library object on PoCL through the test layer, each in a child
// process: the log of both, the order of the device list, the banner, a failed start-up, the
// leak report, and a device whose shutdown fails.
#include "interface/talvo_singleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "devices/opencl_device.h"
#include "library_child.h"
#include "objects/logger.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// Whether every line begins a log message, in this order.
::testing::AssertionResult logged_in_order(const std::string& log,
                                           std::initializer_list<std::string> lines) {
    // Each search starts from where the previous line matched, so a line found only earlier in the
    // log fails. The "] " prefix ties a match to the start of a message after its level tag, not
    // to text inside another message. For {"A", "B"}, a log holding "B" only before "A" fails on
    // "B".
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = log.find("] " + line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing in order: \"" << line << "\"\n" << log;
        // The next search begins past the start of this match, so a later line cannot reuse this
        // position or any earlier one.
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// For instance ("1.2", 2) gives "Detected 2 OpenCL 1.2 devices.".
std::string detection_line(const std::string& version, int count) {
    return "Detected " + std::to_string(count) + " OpenCL " + version + " devices.";
}

// What the application still holds at exit: reachable, so the leak checker does not count it.
talvo_abi_program_s* volatile held_at_exit = nullptr;

// These are the versions in the order the log reports their detection counts, which both tests
// below depend on.
const std::vector<std::string> versions = {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"};

// Each version runs in its own child, so no device or log carries over from one version to the
// next.
TEST(TalvoSingletonTest, StartsAndStopsOneDeviceOfEveryVersionWithItsLog) {
    for (const std::string& version : versions) {
        layer_child child;
        child.config().present_all(version);
        log_to_file(child);
        const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton& l) {
            checks.expect(l.devices().size() == 1, "one device");
        });
        // If the child failed, the version and its output are printed before the log checks run.
        ASSERT_EQ(result.exit_status, 0) << version << "\n" << result.output;
        const std::string log = talvo_log(child);
        std::vector<std::string> counts;
        for (const std::string& each : versions)
            counts.push_back(detection_line(each, each == version ? 1 : 0));
        EXPECT_TRUE(logged_in_order(
            log, {"Starting TALVO.", "Begin initialization of TALVO.", counts[0], counts[1],
                  counts[2], counts[3], counts[4], counts[5], "Initializing devices....",
                  "Initializing device 1 of 1.", "Device initialization complete.",
                  "Creating the TALVO scheduler.", "Initialization of TALVO complete.",
                  "Releasing devices....", "Releasing device 1 of 1.",
                  "Destroying OpenCL " + version + " device", "Device release complete.",
                  "TALVO has shutdown."}))
            << version;
        // The banner appears only when its variable is set, and this child never sets it.
        EXPECT_FALSE(contains(log, "GONE PLAID")) << version;
        // Nothing but the device list holds a device on a clean exit.
        EXPECT_FALSE(contains(log, "Current internal reference count")) << version;
    }
}

// A scripted config with no device present, so every count is zero and no per-device step runs.
TEST(TalvoSingletonTest, StartsWithoutAnyDevice) {
    layer_child child;
    child.config().scripted();
    log_to_file(child);
    const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton& l) {
        checks.expect(l.devices().empty(), "no device");
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = talvo_log(child);
    EXPECT_TRUE(logged_in_order(
        log, {detection_line("1.0", 0), detection_line("1.1", 0), detection_line("1.2", 0),
              detection_line("2.0", 0), detection_line("2.1", 0), detection_line("2.2", 0),
              "Initializing devices....", "Device initialization complete.",
              "Creating the TALVO scheduler.", "Initialization of TALVO complete.",
              "Releasing devices....", "Device release complete.", "TALVO has shutdown."}));
    // The trailing space keeps "Initializing devices...." from matching, so only a per-device line
    // fails this.
    EXPECT_FALSE(contains(log, "Initializing device "));
    EXPECT_FALSE(contains(log, "Releasing device "));
}

// Three pthread devices are discovered as 2.0, 1.2, 1.2, but the list must hold the 1.2 devices
// first.
TEST(TalvoSingletonTest, ListsDevicesByVersionBeforeDiscoveryOrder) {
    layer_child child;
    child.set("POCL_DEVICES", "pthread pthread pthread");
    child.config().present_device(0, "2.0").present_device(1, "1.2").present_device(2, "1.2");
    log_to_file(child);
    const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton& l) {
        const auto& list = l.devices();
        checks.expect(list.size() == 3, "three devices");
        // This guard keeps a wrong size reported through its own expectation rather than indexing
        // past the list.
        if (list.size() == 3) {
            checks.expect(dynamic_cast<opencl_1_2_device*>(list[0].get()) != nullptr, "1.2 first");
            checks.expect(dynamic_cast<opencl_1_2_device*>(list[1].get()) != nullptr, "1.2 next");
            checks.expect(dynamic_cast<opencl_2_0_device*>(list[2].get()) != nullptr, "2.0 last");
        }
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The detection lines come in version order, 1.2 before 2.0, whatever the discovery order.
    EXPECT_TRUE(logged_in_order(
        talvo_log(child),
        {detection_line("1.2", 2), detection_line("2.0", 1), "Initializing device 1 of 3.",
         "Initializing device 2 of 3.", "Initializing device 3 of 3.", "Releasing device 1 of 3.",
         "Releasing device 2 of 3.", "Releasing device 3 of 3."}));
}

TEST(TalvoSingletonTest, LogsTheBannerWhenTheVariableIsSetEvenEmpty) {
    // The banner is two newlines, then three blocks of six lines built from these 59-wide rows,
    // then the message.
    const std::string dashes(59, '-');
    const std::string pluses(59, '+');
    const std::string bars = "|||      |||      |||      |||      |||      |||      |||  ";
    std::string banner = "\n\n";
    for (int block = 0; block < 3; ++block)
        banner += dashes + "\n" + pluses + "\n" + bars + "\n" + dashes + "\n" + bars + "\n" +
                  pluses + "\n";
    banner += "\n\nTALVO HAS GONE PLAID!\n\nExperimental features are enabled for speed.\n";

    layer_child child;
    child.config().scripted();
    log_to_file(child);
    // The empty value still counts as set; the banner must appear anyway.
    child.set("TALVO_LUDICROUS_SPEED_GO", "");
    const auto result = run_with_library(child, [](child_checks&, talvo_singleton&) {});
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = talvo_log(child);
    EXPECT_TRUE(contains(log, "] Begin initialization of TALVO.\n"));
    // The banner is matched whole, with the "[info] " tag and a closing newline, so any change to
    // its rows breaks this.
    EXPECT_TRUE(contains(log, "[info] " + banner + "\n")) << log;
}

TEST(TalvoSingletonTest, FailedStartUpWritesWhyAndEndsWithStatusOne) {
    layer_child child;
    // Every clCreateContext call fails with -5, so start-up cannot finish.
    child.config().present_all("1.2").fail_every_call("clCreateContext", -5);
    log_to_file(child);
    const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton&) {
        // Reaching the callback counts as a failure, because start-up must end the process first.
        checks.expect(false, "start-up went on");
    });
    EXPECT_EQ(result.exit_status, 1) << result.output;
    // rfind from position 0 can only match at 0, so this checks the output begins with the
    // message.
    EXPECT_EQ(result.output.rfind("Failed to initialize the TALVO library: ", 0), 0u)
        << result.output;
    EXPECT_TRUE(contains(talvo_log(child), "[critical] Failed to initialize the TALVO library: "));
}

// The program is built and never released, while the device and the arrays are given back. At exit
// the report must name the program once, no device, and the device must still be released.
TEST(TalvoSingletonTest, ExitReportsALeakedProgramAndStillReleasesEveryDevice) {
    layer_child child;
    child.config().present_all("1.2");
    // This is the file of intercepted calls; it is read only after the child has ended.
    const std::string calls = child.log_calls();
    log_to_file(child);
    const auto result = child.run([] {
        talvo_singleton& library = *get_talvo_singleton();
        talvo_abi_device_array_s* devices = nullptr;
        library.talvo_abi_get_devices(&devices);
        const char source[] = "__kernel void one(__global int* a) { a[0] = 1; }";
        talvo_abi_build_result_s* built = nullptr;
        // sizeof source - 1 leaves out the terminating null of the kernel text.
        library.talvo_abi_load_device_ir(devices->devices[0], nullptr, 1, source, sizeof source - 1,
                                         "", "leaked", &built);
        const bool success = built->success == 1;
        // This keeps the program's handle without releasing it, so it is still held at exit.
        held_at_exit = built->program;
        library.talvo_abi_release_device(devices->devices[0]);
        library.talvo_abi_free_device_array(devices);
        library.talvo_abi_free_build_result(built);
        // A failed build returns 2, which fails the exit-status assert instead of going unnoticed.
        return success ? 0 : 2;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = talvo_log(child);
    // find equal to rfind allows at most one report line; the next check requires at least one.
    EXPECT_EQ(log.find("User reference count of program 0x"),
              log.rfind("User reference count of program 0x"));
    EXPECT_TRUE(contains(log, "User reference count of program 0x")) << log;
    EXPECT_FALSE(contains(log, "User reference count of device"));
    // The report drops the leaked program, so nothing holds the device any more.
    EXPECT_TRUE(logged_in_order(log, {"Releasing devices....", "Releasing device 1 of 1.",
                                      "Device release complete.", "TALVO has shutdown."}));
    EXPECT_FALSE(contains(log, "Current internal reference count of device")) << log;
    // A clReleaseContext in the call log shows the device's context was released even after the
    // leak.
    EXPECT_TRUE(contains(norvel::test::read_file(calls), "clReleaseContext "));
}

// An extra reference the library never releases keeps the device's count at 2 when it is released
// at exit.
TEST(TalvoSingletonTest, ExitWarnsAboutADeviceStillHeldElsewhere) {
    layer_child child;
    child.config().present_all("1.2");
    log_to_file(child);
    const auto result = child.run([] {
        // A holder the library knows nothing of, never destroyed (still reachable, no leak).
        alignas(std::shared_ptr<library_device>) static unsigned char
            holder[sizeof(std::shared_ptr<library_device>)];
        // Placement new into static storage means the destructor never runs, so the reference
        // lives through exit and stays reachable.
        new (holder) std::shared_ptr<library_device>(get_talvo_singleton()->devices().front());
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = talvo_log(child);
    // The warning sits between this device's release and completion, and shutdown still finishes.
    EXPECT_TRUE(logged_in_order(log, {"Releasing device 1 of 1.",
                                      "Current internal reference count of device 0 is 2, but we "
                                      "expected a reference count of 1.",
                                      "Device release complete.", "TALVO has shutdown."}))
        << log;
}

TEST(TalvoSingletonTest, AFailingDeviceShutdownStopsNoOtherDevice) {
    layer_child child;
    child.set("POCL_DEVICES", "pthread pthread");
    child.config().present_all("1.2");
    log_to_file(child);
    // Stopped once already, the first device fails its shutdown at exit; the second must still
    // stop its worker, or destroying its running thread would end the process.
    const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton& l) {
        checks.expect(l.devices().size() == 2, "two devices");
        // This first shutdown succeeds, so the one at exit throws the "already shutdown" error
        // that is logged below.
        l.devices().front()->shutdown();
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // "Destroying OpenCL 1.2 device" after "Releasing device 2 of 2." shows the second device was
    // still destroyed.
    EXPECT_TRUE(logged_in_order(
        talvo_log(child),
        {"Releasing device 1 of 2.",
         "Failed to shut down a device: Attempting to shutdown a work dispatcher that was "
         "already shutdown.",
         "Releasing device 2 of 2.", "Destroying OpenCL 1.2 device", "Device release complete.",
         "TALVO has shutdown."}));
}

}  // namespace
}  // namespace norvel::talvo::library
