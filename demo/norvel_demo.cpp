// Lists the OpenCL devices that libqv serves: device number, the OpenCL version it is served
// at (its capability type), its capability node, and its name read through a capability call.
#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "libqv_command_ids.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Indexed by version index, which is the capability type minus one.
constexpr const char* opencl_versions[] = {"OpenCL 1.0", "OpenCL 1.1", "OpenCL 1.2",
                                           "OpenCL 2.0", "OpenCL 2.1", "OpenCL 2.2"};
constexpr uint32_t cl_device_name = 0x102B;

// One clGetDeviceInfo(CL_DEVICE_NAME) through the device's own command table; a value of
// nullptr asks for the size only.
bool query_name(qv_call_handle* handle, int version_index, std::string* value, size_t* size) {
    // Value-initialised, so each field this code does not set starts at zero.
    qv::argument_blocks::clGetDeviceInfo block{};
    block.device = handle->cl_device;
    block.param_name = cl_device_name;
    // With no buffer the size is 0 and the pointer is null, so the call only reports the size
    // needed through size.
    block.param_value_size = value != nullptr ? value->size() : 0;
    block.param_value = value != nullptr ? value->data() : nullptr;
    block.param_value_size_ret = size;
    // The command id depends on the device's version index, so the same function is looked up in
    // that version's command table.
    const uint64_t id = qv::command_ids::get(version_index, qv::opencl_function::clGetDeviceInfo);
    // Both must hold: libqv's status, and the OpenCL result stored in the block, where 0 means
    // success.
    return qv_call_capability(handle, id, &block, nullptr) == QV_SUCCESS && block.result == 0;
}

std::string device_name(qv_device_number device, int version_index) {
    qv_call_handle* handle = nullptr;
    if (qv_create_call_handle(device, 0, &handle, nullptr) != QV_SUCCESS)
        return "(no call handle)";
    size_t size = 0;
    std::string name;
    // Queries the size first and then fills a buffer of exactly that size.
    if (query_name(handle, version_index, nullptr, &size)) {
        name.resize(size);
        if (!query_name(handle, version_index, &name, nullptr))
            name.clear();
        // Cuts the string at the first NUL, dropping the terminator included in the reported size.
        name.resize(std::strlen(name.c_str()));
    }
    // Reached on every path after the handle was created, so the handle is always freed.
    qv_close_call_handle(handle);
    return name.empty() ? "(name not readable)" : name;
}

}  // namespace

int main() {
    std::printf("libqv interface version 0x%" PRIx64 "\n", qv_version());
    uint64_t count = 0;
    // Asks for the count only; this call fails only when libqv's state cannot be built.
    if (qv_get_root_devices(0, nullptr, &count, nullptr) != QV_SUCCESS) {
        std::fprintf(stderr, "libqv could not list its devices.\n");
        return 1;
    }
    std::vector<qv_device_number> devices(count);
    // Its status is not checked, because the first call already showed that the state exists.
    qv_get_root_devices(count, devices.data(), &count, nullptr);
    if (devices.empty()) {
        std::printf(
            "libqv serves no OpenCL device (QV_LOG_LEVEL=info QV_LOG_TARGET=console shows why).\n");
        return 0;
    }
    std::printf("libqv serves %zu OpenCL device%s:\n", devices.size(),
                devices.size() == 1 ? "" : "s");
    for (const qv_device_number device : devices) {
        uint64_t type = 0;
        uint64_t size = 0;
        qv_node_number node = 0;
        uint64_t nodes = 0;
        // For an unknown device, type stays 0 and the range check below skips that device.
        qv_get_capability_node_info(device, 0, QV_NODE_INFO_CAPABILITY_TYPE, sizeof type, &type,
                                    &size, nullptr);
        qv_get_root_capability_nodes(device, 1, &node, &nodes, nullptr);
        if (type < QV_CAPABILITY_OPENCL_1_0 || type > QV_CAPABILITY_OPENCL_2_2)
            continue;
        // Maps type back to the index that opencl_versions and the command ids use.
        const int version_index = static_cast<int>(type) - 1;
        std::printf("  device %" PRIu64 ": %s (capability type %" PRIu64 "), node %" PRIu64
                    ", %s\n",
                    device, opencl_versions[version_index], type, node,
                    device_name(device, version_index).c_str());
    }
    return 0;
}
