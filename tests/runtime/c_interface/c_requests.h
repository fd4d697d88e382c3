// What the tests of the C interface share, all through the C functions alone: reading an error
// object, and a scene of one device with a program built from source and one of its kernels,
// run in a child process on PoCL presented as OpenCL 1.2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "child_checks.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_child.h"

namespace norvel::test {

inline constexpr std::uint64_t source_ir = 1;

// The single string of the parent's child of that name.
inline std::string child_string(talvo_abi_property_s* parent, const char* name) {
    talvo_abi_property_s* child = nullptr;
    std::string text = "<no such child>";
    if (talvo_abi_get_child_property_by_name(nullptr, parent, name, &child, nullptr) == 0 &&
        child != nullptr && child->num_elements == 1)
        text = static_cast<const char* const*>(child->data)[0];
    talvo_abi_free_property(nullptr, child);
    return text;
}

// The single 64-bit number of the parent's child of that name, 0 without one.
inline std::uint64_t child_number(talvo_abi_property_s* parent, const char* name) {
    talvo_abi_property_s* child = nullptr;
    std::uint64_t number = 0;
    if (talvo_abi_get_child_property_by_name(nullptr, parent, name, &child, nullptr) == 0 &&
        child != nullptr && child->num_elements == 1)
        std::memcpy(&number, child->data, sizeof number);
    talvo_abi_free_property(nullptr, child);
    return number;
}

// What an error object says: its EXCEPTION_TYPE and EXCEPTION_MESSAGE.
struct error_text {
    std::uint64_t type = 0;
    std::string message;
};

// Reads the error object, if any, and frees it.
inline error_text read_error(talvo_abi_error_s* error) {
    error_text text;
    talvo_abi_property_s* root = nullptr;
    if (error != nullptr &&
        talvo_abi_get_error_root_property(nullptr, error, &root, nullptr) == 0) {
        text.type = child_number(root, "EXCEPTION_TYPE");
        text.message = child_string(root, "EXCEPTION_MESSAGE");
    }
    talvo_abi_free_property(nullptr, root);
    talvo_abi_free_error(nullptr, error);
    return text;
}

// The one device, a program built from the source, and its kernel of that name; released when
// the scene goes.
struct kernel_scene {
    talvo_abi_device_array_s* devices = nullptr;
    talvo_abi_build_result_s* build = nullptr;
    talvo_abi_kernel_s* kernel = nullptr;

    kernel_scene(child_checks& checks, const char* source, const char* kernel_name) {
        checks.expect(talvo_abi_get_devices(nullptr, &devices, nullptr) == 0 && devices->count == 1,
                      "one device");
        checks.expect(
            talvo_abi_load_device_ir(nullptr, device(), nullptr, source_ir, source,
                                     std::strlen(source), "", "kernels", &build, nullptr) == 0 &&
                build->success == 1,
            "the kernels build");
        checks.expect(
            talvo_abi_get_kernel(nullptr, build->program, kernel_name, &kernel, nullptr) == 0,
            "the kernel");
    }
    ~kernel_scene() {
        talvo_abi_release_kernel(nullptr, kernel);
        talvo_abi_release_program(nullptr, build->program);
        talvo_abi_free_build_result(nullptr, build);
        talvo_abi_release_device(nullptr, device());
        talvo_abi_free_device_array(nullptr, devices);
    }
    kernel_scene(const kernel_scene&) = delete;
    kernel_scene& operator=(const kernel_scene&) = delete;

    talvo_abi_device_s* device() const { return devices->devices[0]; }
};

// Runs the body on a Scene, made of the checks, in the child on PoCL presented as 1.2, and
// expects every check to hold.
template <typename Scene>
void run_on_scene(layer_child& child, const std::function<void(child_checks&, Scene&)>& body) {
    child.config().present_all("1.2");
    const child_result result = child.run([&] {
        child_checks checks;
        {
            Scene objects(checks);
            body(checks, objects);
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace norvel::test
