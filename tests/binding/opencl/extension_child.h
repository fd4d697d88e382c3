// Runs a body of extension checks in a child that presents PoCL at one version through the
// test layer, configured by the caller.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "child_checks.h"
#include "opencl_layer_child.h"

namespace norvel::test {

inline constexpr std::uint32_t device_extensions_query = 0x1030;  // CL_DEVICE_EXTENSIONS
inline constexpr std::int32_t invalid_value = -30;                // CL_INVALID_VALUE

inline void run_with_layer(const char* presented,
                           const std::function<void(opencl_layer_config&)>& configure,
                           const std::function<void(child_checks&)>& body) {
    layer_child child;
    child.config().present_all(presented);
    configure(child.config());
    const child_result result = child.run([&] {
        child_checks checks;
        try {
            body(checks);
        } catch (const std::exception& e) {
            checks.expect(false, std::string("unexpected exception: ") + e.what());
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// The device presents exactly this extension list.
inline std::function<void(opencl_layer_config&)> listing(const std::string& extensions) {
    return [extensions](opencl_layer_config& config) {
        config.answer_text("clGetDeviceInfo", device_extensions_query, extensions);
    };
}

}  // namespace norvel::test
