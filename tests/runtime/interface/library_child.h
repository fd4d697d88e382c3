// A library object made and destroyed in a child process in front of the OpenCL test layer,
// logging at info level to the child's talvo.log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "child_checks.h"
#include "interface/talvo_singleton.h"
#include "opencl_layer_child.h"

namespace norvel::talvo::library {

inline void log_to_file(norvel::test::layer_child& child) {
    child.set("TALVO_LOG_LEVEL", "info").set("TALVO_LOG_TARGET", "file");
}

inline std::string talvo_log(const norvel::test::layer_child& child) {
    return norvel::test::read_file(child.directory() + "/talvo.log");
}

// The body runs on a library object made in the child; the object is destroyed before the child
// ends. Returns the child's result, whose exit status the caller checks.
inline norvel::test::child_result run_with_library(
    norvel::test::layer_child& child,
    const std::function<void(norvel::test::child_checks&, talvo_singleton&)>& body) {
    return child.run([&] {
        norvel::test::child_checks checks;
        {
            talvo_singleton library;
            try {
                body(checks, library);
            } catch (const std::exception& failure) {
                checks.expect(false, std::string("unexpected exception: ") + failure.what());
            }
        }
        return checks.exit_status();
    });
}

// The first device of a fresh device list, the list freed.
inline talvo_abi_device_s* first_device(talvo_singleton& library) {
    talvo_abi_device_array_s* devices = nullptr;
    library.talvo_abi_get_devices(&devices);
    talvo_abi_device_s* device = devices->devices[0];
    for (std::uint64_t i = 1; i < devices->count; ++i)
        library.talvo_abi_release_device(devices->devices[i]);
    library.talvo_abi_free_device_array(devices);
    return device;
}

// OpenCL C source loaded on the device, without build options.
inline talvo_abi_build_result_s* load_source(talvo_singleton& library, talvo_abi_device_s* device,
                                             const char* source, const char* label) {
    talvo_abi_build_result_s* result = nullptr;
    library.talvo_abi_load_device_ir(device, nullptr, 1, source, std::string(source).size(), "",
                                     label, &result);
    return result;
}

}  // namespace norvel::talvo::library
