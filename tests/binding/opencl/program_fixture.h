// What the program and kernel tests share: the version's classes, the test kernels, and a
// fixture that runs a body in a child presenting PoCL at the version, with a context on its
// devices.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "child_checks.h"
#include "context_versions.h"
#include "kernel_runs.h"
#include "opencl/generic/raw.h"
#include "opencl_layer_child.h"
#include "program_versions.h"
#include "typed_versions.h"

namespace norvel::test {

// Two kernels that write their second argument (once or twice) where the work item says.
inline constexpr const char* two_kernels_source = R"(
__kernel void put(__global int* out, int value) { out[get_global_id(0)] = value; }
__kernel void twice(__global int* out, int value) { out[get_global_id(0)] = 2 * value; }
)";

inline constexpr const char* syntax_error_source =
    "__kernel void broken(__global int* out) { out[0] = ; }";

inline constexpr std::int32_t build_success = 0;  // CL_BUILD_SUCCESS
inline constexpr std::int32_t build_error = -2;   // CL_BUILD_ERROR

template <typename Version>
class ProgramTest : public ::testing::Test {
protected:
    using api = context_api<Version>;
    using traits = typename api::traits;
    using context = typename api::context;
    using device = typename api::device;
    using program = typename traits::program;
    using kernel = typename traits::kernel;
    using local_memory = quarn::generic::local_memory<Version::index>;

    // What a body gets beside its checks: the devices found and a context on all of them.
    struct scene {
        const std::vector<device>& devices;
        context& on;
        const std::string& call_log;

        kernel_run_target target(std::size_t device_index = 0) const {
            return {quarn::generic::raw::get_raw_handle(on),
                    quarn::generic::raw::get_raw_handle(devices.at(device_index))};
        }
    };

    // Runs the body in a child presenting PoCL (split into `device_count` pthread devices) at
    // the version.
    void run(const std::function<void(child_checks&, scene&)>& body, int device_count = 1) {
        child_.config().present_all(Version::presented);
        const std::string& log = child_.log_calls();
        if (device_count > 1) {
            child_.set("POCL_DEVICES", "pthread pthread");
        }
        const child_result result = child_.run([&] {
            child_checks checks;
            const std::vector<device> found = Version::all_devices();
            checks.expect(static_cast<int>(found.size()) == device_count, "the devices are found");
            if (static_cast<int>(found.size()) == device_count) {
                context on = api::create({}, found);
                scene s{found, on, log};
                try {
                    body(checks, s);
                } catch (const std::exception& e) {
                    checks.expect(false, std::string("unexpected exception: ") + e.what());
                }
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    // A program from the source, built for every device with the options.
    static program built(child_checks& checks, scene& s, const char* source,
                         const std::string& options = {}) {
        program made = s.on.create_program_from_source(source);
        made.build(s.devices, options, nullptr, nullptr);
        checks.expect(made.build_status(s.devices.front()) == build_success,
                      "the program builds: " + made.build_log(s.devices.front()));
        return made;
    }

    layer_child child_;
};

}  // namespace norvel::test
