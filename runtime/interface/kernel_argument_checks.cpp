/*
 * Checks a captured argument list against the kernel before a call. check_kernel_arguments runs
 * two passes: check_kinds matches each argument's class against the parameter's address space, and
 * check_local_memory sums the local memory arguments and compares the total with the device's
 * local memory size. A mismatched kind throws std::invalid_argument and too much local memory
 * throws std::runtime_error, both with a message naming the kernel call.
 */
#include "interface/kernel_argument_checks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/byte_size.h"
#include "objects/kernel_argument.h"

namespace norvel::talvo::library {
namespace {

enum class argument_kind { value, memory, local };

argument_kind kind_of(const kernel_argument_base& argument) {
    if (dynamic_cast<const kernel_argument_pod_value*>(&argument) != nullptr)
        return argument_kind::value;
    if (dynamic_cast<const kernel_argument_local_memory*>(&argument) != nullptr)
        return argument_kind::local;
    // Anything that is neither a value nor local memory, including the NULL argument, counts as
    // memory, so NULL suits a __global or __constant parameter.
    return argument_kind::memory;  // a memory object, or NULL for one
}

bool suits(argument_kind kind, parameter_space space) {
    switch (space) {
    case parameter_space::global:
    case parameter_space::constant:
        return kind == argument_kind::memory;
    case parameter_space::local:
        return kind == argument_kind::local;
    case parameter_space::value:
        return kind == argument_kind::value;
    }
    return false;
}

// In the order of the enumerations.
constexpr const char* argument_texts[] = {"a value", "a memory object", "local memory"};
constexpr const char* parameter_texts[] = {"a __global pointer", "a __constant pointer",
                                           "a __local pointer", "a value"};

void check_kinds(const library_kernel& kernel, const kernel_argument_capture& capture) {
    const std::vector<parameter_space> spaces = kernel.parameter_spaces();
    // Only the positions both lists share are checked: with 3 parameters and 5 arguments,
    // arguments 3 and 4 pass unchecked here, and with 5 parameters and 3 arguments the missing two
    // are not reported.
    const std::uint64_t checked = std::min<std::uint64_t>(spaces.size(), capture.size());
    for (std::uint64_t index = 0; index < checked; ++index) {
        const argument_kind kind = kind_of(*capture.at(index));
        if (!suits(kind, spaces[index]))
            throw std::invalid_argument("talvo_abi_kernel_call: Argument " + std::to_string(index) +
                                        " is " + argument_texts[static_cast<int>(kind)] +
                                        ", but the kernel's parameter " + std::to_string(index) +
                                        " is " + parameter_texts[static_cast<int>(spaces[index])] +
                                        ".");
    }
}

void check_local_memory(const library_kernel& kernel, const kernel_argument_capture& capture) {
    std::uint64_t total = 0;
    bool overflow = false;
    bool any = false;
    for (std::uint64_t index = 0; index < capture.size(); ++index) {
        const auto* local =
            dynamic_cast<const kernel_argument_local_memory*>(capture.at(index).get());
        if (local == nullptr)
            continue;
        any = true;
        // The overflow flag stays set once any addition wraps, so a wrapped small total still
        // counts as too much.
        overflow |=
            __builtin_add_overflow(total, byte_size(local->get_type(), local->get_count()), &total);
    }
    // Without local memory arguments the device size is never asked for.
    if (!any)
        return;
    const std::uint64_t available = kernel.device_local_memory_size();
    if (overflow || total > available)
        throw std::runtime_error(
            "talvo_abi_kernel_call: The local memory arguments take more than the " +
            std::to_string(available) + " bytes of local memory of the kernel's device.");
}

}  // namespace

void check_kernel_arguments(const library_kernel& kernel, const kernel_argument_capture& capture) {
    // An empty capture skips both passes.
    if (capture.size() == 0)
        return;
    check_kinds(kernel, capture);
    check_local_memory(kernel, capture);
}

}  // namespace norvel::talvo::library
