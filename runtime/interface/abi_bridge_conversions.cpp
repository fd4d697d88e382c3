// The kernel-argument and IR-header records of a call, copied into the runtime's objects. The
// first failure stops a conversion; what was built so far is dropped.
#include <stdexcept>
#include <vector>

#include "interface/abi_bridge.h"
#include "interface/argument_checks.h"
#include "objects/ir_header.h"

namespace norvel::talvo::library {

// Builds one runtime argument per record, in record order; the vector is local and the capture is
// made only at the end, so any throw leaves nothing behind.
kernel_argument_capture abi_bridge::convert_kernel_arguments(
    const talvo_abi_kernel_argument_s* arguments, std::uint64_t count,
    const memory_lookup& memory_of) const {
    std::vector<std::shared_ptr<kernel_argument_base>> converted;
    // A count above the vector's max_size makes reserve throw std::length_error before any record
    // is read.
    converted.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const talvo_abi_kernel_argument_s& argument = arguments[i];
        switch (argument.kind) {
        case TALVO_ABI_KERNEL_ARGUMENT_NULL:
            converted.push_back(std::make_shared<kernel_argument_nullptr>());
            break;
        case TALVO_ABI_KERNEL_ARGUMENT_VALUE:
            // The second operand carries the address of the value and the first its data type
            // code; an unknown code throws "Unknown data type."
            converted.push_back(std::make_shared<kernel_argument_pod_value>(
                reinterpret_cast<const void*>(argument.second_operand),
                check_data_type(argument.first_operand)));
            break;
        case TALVO_ABI_KERNEL_ARGUMENT_MEMORY:
            // The first operand is the memory handle, resolved by the caller's lookup; whatever
            // that lookup throws stops the whole conversion.
            converted.push_back(std::make_shared<kernel_argument_typed_library_memory_array>(
                memory_of(reinterpret_cast<const talvo_abi_memory_s*>(argument.first_operand))));
            break;
        case TALVO_ABI_KERNEL_ARGUMENT_LOCAL_MEMORY:
            // Local memory is a data type and an element count, with no handle.
            converted.push_back(std::make_shared<kernel_argument_local_memory>(
                check_data_type(argument.first_operand), argument.second_operand));
            break;
        default:
            throw std::runtime_error("Unsupported argument type.");
        }
    }
    return kernel_argument_capture(std::move(converted));
}

std::shared_ptr<ir_header> abi_bridge::convert_ir_header(
    const talvo_abi_ir_header_s* header) const {
    // A NULL header counts as an empty one.
    if (header == nullptr || header->kind == TALVO_ABI_IR_HEADER_EMPTY)
        return std::make_shared<empty_ir_header>();
    if (header->kind != TALVO_ABI_IR_HEADER_SPECIALIZATION_CONSTANTS)
        throw std::logic_error("Unknown IR header type.");
    // A count of 0 accepts a NULL entry array and yields an empty constant array.
    if (header->count != 0)
        require_argument(header->entries,
                         "The IR header's entry array is NULL but its count of specialization "
                         "constants is not zero.");
    std::vector<spirv_specialization_constant> constants;
    constants.reserve(header->count);
    for (std::uint64_t i = 0; i < header->count; ++i) {
        const talvo_abi_specialization_constant_s& entry = header->entries[i];
        // Each constant keeps its id and value; the first bad data type throws and drops those
        // made so far.
        constants.emplace_back(entry.id, check_data_type(entry.data_type), entry.value);
    }
    return std::make_shared<spirv_specialization_constant_array>(std::move(constants));
}

}  // namespace norvel::talvo::library
