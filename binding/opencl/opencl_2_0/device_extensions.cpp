// Generated from templates/device_extensions.cpp.in by python3 binding/opencl/generate.py.
// The device-information extensions of OpenCL 2.0, over the shared definitions.
#include "opencl/opencl_2_0/device_extensions.h"
#include "opencl/generic/device_extensions_impl.h"
#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::opencl_2_0::extension {

namespace ext = generic::extensions;

namespace cl_amd_device_topology {
// Like every availability check in this file, it asks whether the device's extension list names
// the extension. It does not look up any entry point.
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_amd_device_topology");
}
device_topology get_device_topology(const device& device) {
    return ext::get_device_topology(device);
}
}  // namespace cl_amd_device_topology

namespace cl_khr_initialize_memory {
// Only the availability check is offered for this extension.
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_khr_initialize_memory");
}
}  // namespace cl_khr_initialize_memory

namespace cl_khr_spir {
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_khr_spir");
}
std::vector<std::string> get_device_spir_versions(const device& device) {
    // The device query gives back its result as a list of words, one string per word.
    return ext::get_words(device, generic::cl::device_spir_versions);
}
// Compares the enum's 32-bit value with the intermediate binary type. Every other binary type
// gives false.
bool is_binary_type_intermediate(program_binary_type type) {
    return static_cast<std::uint32_t>(type) == generic::cl::program_binary_type_intermediate;
}
}  // namespace cl_khr_spir

namespace cl_khr_il_program {
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_khr_il_program");
}
std::vector<std::string> get_supported_il_versions(const device& device) {
    // Uses the same word splitting as the SPIR versions, applied to the device's IL version query.
    return ext::get_words(device, generic::cl::device_il_version);
}
}  // namespace cl_khr_il_program

}  // namespace norvel::quarn::opencl_2_0::extension
