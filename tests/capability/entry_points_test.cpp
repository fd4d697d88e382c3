// The entry-point table: which functions have accessors, which versions an installation
// supports, the profiling path and a call through a function the loader lacks.
#include "entry_points.h"
#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "libqv_child.h"
#include "libqv_command_ids.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace norvel::test {
namespace {

using qv::detail::opencl_entry_points;

// Defines one concept per function listed in the .def file. Each concept holds when a const table
// has a callable member of that function's name.
#define QV_OPENCL_FUNCTION(name, ...)                                   \
    template <class table>                                              \
    concept has_accessor_##name = requires(const table& entry_points) { \
        entry_points.name();                                            \
    };
#include "qv_opencl_functions.def"

// Every function has an accessor except the two compiler-unload functions, which libqv never
// calls (not even the ones no version requires, or that no command table runs).
constexpr int accessor_count = 0
#define QV_OPENCL_FUNCTION(name, ...) +(has_accessor_##name<opencl_entry_points> ? 1 : 0)
#include "qv_opencl_functions.def"
    ;
static_assert(accessor_count == 109);
static_assert(!has_accessor_clUnloadCompiler<opencl_entry_points>);
static_assert(!has_accessor_clUnloadPlatformCompiler<opencl_entry_points>);
// Spot-checks a 1.0 function and a 1.2 function, so that a matching count built from the wrong set
// of accessors would still fail.
static_assert(has_accessor_clGetPlatformIDs<opencl_entry_points> &&
              has_accessor_clCreateSubDevices<opencl_entry_points>);

// Keeps the info lines that announce ICD version support, in the order they were logged.
std::vector<std::string> icd_support_lines(const std::vector<log_entry>& log) {
    std::vector<std::string> lines;
    for (const std::string& message : messages(log, {"info"})) {
        if (message.starts_with("OpenCL ICD version"))
            lines.push_back(message);
    }
    return lines;
}

// The support lines of an installation that has every function.
const std::vector<std::string> all_six{
    "OpenCL ICD version 1.0 support detected", "OpenCL ICD version 1.1 support detected",
    "OpenCL ICD version 1.2 support detected", "OpenCL ICD version 2.0 support detected",
    "OpenCL ICD version 2.1 support detected", "OpenCL ICD version 2.2 support detected",
};

// lacking names the entry point that is removed, or is "" for none; support_lines are the version
// lines that must then be logged.
struct version_set_case {
    const char* lacking;
    std::vector<std::string> support_lines;
};

class VersionSets : public testing::TestWithParam<version_set_case> {};

// The 1.0 line is written for every installation that supports any version.
TEST_P(VersionSets, NeedEveryFunctionOfTheSet) {
    // The 1.2 device is served as type 3 whichever function is missing.
    const version_set_case& c = GetParam();
    const libqv_run run = run_libqv(
        libqv_setup(opencl_layer_config{}.scripted().add_platform().add_device("OpenCL 1.2"))
            .without(c.lacking),
        print_served_devices);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(icd_support_lines(run.log), c.support_lines) << run.log_text;
    EXPECT_EQ(run.child.output, "device 1 type 3 node 1\n");
}

// Of the functions removed here, only clSetProgramReleaseCallback costs a version, and only the
// 2.2 line. Removing the 1.0-only clSetCommandQueueProperty or the 1.2 clCreateSubDevices still
// logs all six lines.
INSTANTIATE_TEST_SUITE_P(
    Installations, VersionSets,
    testing::Values(version_set_case{"", all_six},
                    version_set_case{"clSetCommandQueueProperty", all_six},
                    version_set_case{"clCreateSubDevices", all_six},
                    version_set_case{"clSetProgramReleaseCallback",
                                     std::vector<std::string>(all_six.begin(), all_six.end() - 1)}),
    [](const auto& info) {
        // gtest rejects an empty parameter name, so the case that lacks nothing is named
        // "complete".
        return *info.param.lacking ? std::string(info.param.lacking) : std::string("complete");
    });

TEST(MissingEntryPoint, FailsTheCallWithACriticalLine) {
    const libqv_run run = run_libqv(
        libqv_setup(opencl_layer_config{}.scripted().add_platform().add_device("OpenCL 1.2"))
            .without("clCreateSubDevices"),
        [] {
            qv_call_handle* handle = nullptr;
            // Exit code 2 tells a failed setup apart from a failed check, which gives 1.
            if (qv_create_call_handle(1, 1, &handle, nullptr) != QV_SUCCESS)
                return 2;
            qv::argument_blocks::clCreateSubDevices block{};
            // A sentinel result: it is still 12345 afterwards only if libqv never wrote the block.
            block.result = 12345;
            const qv_status status = qv_call_capability(
                handle, qv::command_id<2>(qv::opencl_function::clCreateSubDevices), &block,
                nullptr);
            // The handle is closed before the status is judged, so it is freed on every path.
            qv_close_call_handle(handle);
            return status == QV_UNRECOVERABLE_ERROR && block.result == 12345 ? 0 : 1;
        });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(messages(run.log, {"critical"}),
              std::vector<std::string>{
                  "clCreateSubDevices was called but it is not supported by the ICD"})
        << run.log_text;
}

// Setting QV_ENABLE_PROFILE, even to an empty value, turns profiling on. In a process that has not
// loaded OpenCL itself, nothing is resolved and no device is served.
TEST(ProfilingMode, ResolvesNothingInAProcessWithoutOpenCL) {
    const libqv_run run =
        run_libqv(libqv_setup::system_loader().set("QV_ENABLE_PROFILE", ""), print_served_devices);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, "");
    const std::vector<std::string> info = messages(run.log, {"info"});
    // Makes sure at least four lines exist before the first four are sliced out below.
    ASSERT_GE(info.size(), 4u) << run.log_text;
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 4),
              (std::vector<std::string>{
                  "Attempting to load OpenCL library.", "libqv profiling mode enabled.",
                  "Started initialization of libqv.",
                  "OpenCL was detected, but either libqv does not support the detected "
                  "version, or symbols are missing from the ICD."}))
        << run.log_text;
}

// Profiling mode resolves the functions from the loader already loaded with RTLD_GLOBAL, so all
// six support lines appear; PoCL's 3.0 then gives the one warning.
TEST(ProfilingMode, ResolvesTheFunctionsTheProcessAlreadyHas) {
    const libqv_run run = run_libqv(libqv_setup::system_loader().set("QV_ENABLE_PROFILE", "1"), [] {
        // The system's loader, global as for a program linked against it; PoCL answers 3.0.
        if (dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_GLOBAL) == nullptr)
            return 2;
        return print_served_devices();
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(icd_support_lines(run.log), all_six) << run.log_text;
    EXPECT_EQ(messages(run.log, {"warning"}),
              std::vector<std::string>{"Detected a device with an unknown OpenCL version."});
}

}  // namespace
}  // namespace norvel::test
