// The retain, release and free requests: user counts and single-use handles go to the
// registry; the plain records (arrays, build results, strings) hold nothing registered and are
// freed here. NULL records do nothing.
#include <cstdlib>

#include "interface/c_records.h"
#include "interface/talvo_singleton.h"

namespace norvel::talvo::library {

void talvo_singleton::talvo_abi_retain_device(talvo_abi_device_s* device) {
    bridge_.retain_device(device);
}

void talvo_singleton::talvo_abi_retain_program(talvo_abi_program_s* program) {
    bridge_.retain_program(program);
}

void talvo_singleton::talvo_abi_retain_kernel(talvo_abi_kernel_s* kernel) {
    bridge_.retain_kernel(kernel);
}

void talvo_singleton::talvo_abi_retain_memory(talvo_abi_memory_s* memory) {
    bridge_.retain_memory(memory);
}

void talvo_singleton::talvo_abi_release_device(talvo_abi_device_s* device) {
    bridge_.release_device(device);
}

void talvo_singleton::talvo_abi_release_program(talvo_abi_program_s* program) {
    bridge_.release_program(program);
}

void talvo_singleton::talvo_abi_release_kernel(talvo_abi_kernel_s* kernel) {
    bridge_.release_kernel(kernel);
}

void talvo_singleton::talvo_abi_free_error(talvo_abi_error_s* error) {
    bridge_.free_error(error);
}

void talvo_singleton::talvo_abi_free_property(talvo_abi_property_s* property) {
    bridge_.free_property(property);
}

// The device handles stay registered: the application releases each one.
void talvo_singleton::talvo_abi_free_device_array(talvo_abi_device_array_s* devices) {
    if (devices == nullptr)
        return;
    std::free(devices->devices);
    std::free(devices);
}

// The program handle stays registered.
void talvo_singleton::talvo_abi_free_build_result(talvo_abi_build_result_s* result) {
    if (result == nullptr)
        return;
    std::free(result->build_log);
    std::free(result);
}

void talvo_singleton::talvo_abi_free_property_tree_string(char* string) {
    std::free(string);
}

// The property records stay registered: the application frees each one.
void talvo_singleton::talvo_abi_free_property_array(talvo_abi_property_array_s* properties) {
    if (properties == nullptr)
        return;
    std::free(properties->properties);
    std::free(properties);
}

}  // namespace norvel::talvo::library
