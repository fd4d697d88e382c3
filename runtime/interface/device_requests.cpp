// The requests on devices, programs and IR: the device list, the builtin program, kernels by
// name, and the test and load of device IR. They work on the objects directly, on the caller's
// thread, and hand results out through the registry.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_device.h"
#include "devices/library_kernel.h"
#include "devices/library_program.h"
#include "interface/argument_checks.h"
#include "interface/c_records.h"
#include "interface/talvo_singleton.h"
#include "objects/build_result.h"

namespace norvel::talvo::library {

namespace {

// Copies the caller's IR so the device works on its own bytes; NULL or a size of 0 gives an empty
// vector, and a NULL pointer with a non-zero size is taken as empty too.
std::vector<unsigned char> copy_ir(const void* ir, std::uint64_t ir_size) {
    if (ir == nullptr || ir_size == 0)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(ir);
    return {bytes, bytes + ir_size};
}

}  // namespace

// The list holds new handles for the singleton's devices, each with a user count of 1, which the
// application releases one by one.
void talvo_singleton::talvo_abi_get_devices(talvo_abi_device_array_s** devices) {
    require_argument(devices,
                     "talvo_abi_get_devices: devices argument is NULL, but expected a memory "
                     "location to return the device array.");
    *devices = bridge_.make_device_array(devices_);
}

void talvo_singleton::talvo_abi_get_builtin_program(talvo_abi_device_s* device,
                                                    talvo_abi_program_s** program) {
    // Tested before anything is registered: a handle written nowhere could never be released.
    require_argument(program,
                     "talvo_abi_get_builtin_program: program argument is NULL, but expected a "
                     "memory location to write the builtin program.");
    // A handle that is not live throws before the builtin program is asked for.
    const std::shared_ptr<library_device> owner = bridge_.lookup_device(device);
    *program = bridge_.register_program(owner->get_builtin_program());
}

void talvo_singleton::talvo_abi_get_kernel(talvo_abi_program_s* program, const char* name,
                                           talvo_abi_kernel_s** kernel) {
    // Output and name are both tested before the lookup, so neither failure touches the registry.
    require_argument(kernel,
                     "talvo_abi_get_kernel: kernel argument is NULL, but expected a memory "
                     "location to write the result kernel.");
    require_argument(name,
                     "talvo_abi_get_kernel: kernel name argument is NULL, but expected a kernel "
                     "name string to extract the kernel.");
    // This local copy keeps the program alive while get_kernel runs, even if its handle is
    // released meanwhile.
    const std::shared_ptr<library_program> owner = bridge_.lookup_program(program);
    *kernel = bridge_.register_kernel(owner->get_kernel(name));
}

void talvo_singleton::talvo_abi_check_device_ir_support(talvo_abi_device_s* device,
                                                        const talvo_abi_ir_header_s* header,
                                                        std::uint64_t ir_type, const void* ir,
                                                        std::uint64_t ir_size, const char* options,
                                                        std::uint64_t* supported) {
    // The order of tests fixes which failure is reported: the output pointer, then the device,
    // then the options.
    require_argument(supported,
                     "talvo_abi_check_device_ir_support : supported argument is NULL, but should "
                     "point to a valid memory location to return a result.");
    const std::shared_ptr<library_device> owner = bridge_.lookup_device(device);
    const std::vector<unsigned char> bytes = copy_ir(ir, ir_size);
    // A NULL options string throws std::logic_error, which convert_to_status reports as -3 like
    // the invalid-argument tests, but only after the device lookup has passed.
    require_argument<std::logic_error>(options,
                                       "talvo_abi_check_device_ir_support : options argument is "
                                       "NULL, but expected a string of build options.");
    const std::string build_options = options;
    // The IR type is tested after the options, and the header converted last, so an unknown header
    // kind or data type is reported only when everything before it passed.
    check_ir_type(ir_type);
    const std::shared_ptr<ir_header> converted = bridge_.convert_ir_header(header);
    *supported = owner->check_device_ir_support(converted, ir_type, bytes, build_options) ? 1 : 0;
}

void talvo_singleton::talvo_abi_load_device_ir(talvo_abi_device_s* device,
                                               const talvo_abi_ir_header_s* header,
                                               std::uint64_t ir_type, const void* ir,
                                               std::uint64_t ir_size, const char* options,
                                               const char* label,
                                               talvo_abi_build_result_s** result) {
    // The result pointer is tested first, so a build never runs without a place to hand its result
    // to.
    require_argument(result,
                     "talvo_abi_load_device_ir : result argument is NULL, but should point to a "
                     "valid memory location to return the build result.");
    const std::shared_ptr<library_device> owner = bridge_.lookup_device(device);
    const std::vector<unsigned char> bytes = copy_ir(ir, ir_size);
    // A NULL label is allowed and becomes an empty string.
    const std::string user_label = label == nullptr ? std::string() : std::string(label);
    require_argument<std::logic_error>(options,
                                       "talvo_abi_load_device_ir : options argument is NULL, but "
                                       "expected a string of build options.");
    const std::string build_options = options;
    check_ir_type(ir_type);
    const std::shared_ptr<ir_header> converted = bridge_.convert_ir_header(header);
    // The registry copies the result into a new record the application frees with
    // talvo_abi_free_build_result; its program handle stays registered.
    const build_result built =
        owner->load_device_ir(converted, ir_type, bytes, build_options, user_label);
    *result = bridge_.make_build_result(built);
}

}  // namespace norvel::talvo::library
