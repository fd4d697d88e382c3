// Device IR support and loading of the device classes, written once over the binding's
// traits: which IR type codes and headers each version takes, how the program is made from the
// IR, the specialization constants (from 2.2 on) and the build. Included by opencl_device.cpp
// only.
//
// IR type codes: 1 to 5 program source, 6 SPIR 1.2, 7 SPIR 2.0, 8 SPIR-V, 9 device binary.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_program.h"
#include "devices/opencl_device.h"
#include "devices/opencl_program.h"
#include "objects/data_types.h"
#include "objects/ir_header.h"
#include "opencl/generic/version.h"
#include "opencl/generic/version_functions.h"

namespace norvel::talvo::library {

namespace ir_code {
inline constexpr std::uint64_t source = 1;
inline constexpr std::uint64_t last_source = 5;
inline constexpr std::uint64_t spir_1_2 = 6;
inline constexpr std::uint64_t spir_2_0 = 7;
inline constexpr std::uint64_t spirv = 8;
inline constexpr std::uint64_t device_binary = 9;
}  // namespace ir_code

namespace ir_loading {

// A header the device never takes is an error, never a "not supported".
template <typename Traits>
void check_header(const std::shared_ptr<ir_header>& header, std::uint64_t code) {
    const bool empty = dynamic_cast<const empty_ir_header*>(header.get()) != nullptr;
    if constexpr (Traits::index >= quarn::generic::v2_2) {
        const bool constants =
            dynamic_cast<const spirv_specialization_constant_array*>(header.get()) != nullptr;
        if (!empty && !constants)
            throw std::logic_error(
                "Expected the IR header to be empty or be a SPIR-V specialization constant "
                "array.");
        if (!empty && code != ir_code::spirv)
            throw std::logic_error("Expected the IR header to be empty.");
    } else if (!empty) {
        throw std::logic_error("Expected the IR header to be empty.");
    }
}

// The last source code each version takes: 1.0 only code 1, each later version one more, from
// 2.1 on all five.
template <typename Traits>
constexpr std::uint64_t last_source_code() {
    return std::min<std::uint64_t>(ir_code::source + Traits::index, ir_code::last_source);
}

// OpenCL 1.0 and 1.1 ask OpenCL nothing. From 1.2 on the SPIR versions are read whenever the
// device lists the extension, whatever the code, and the intermediate-language extension only
// for SPIR-V on 1.2 and 2.0.
template <typename Traits>
bool supported(const typename Traits::device& device, std::uint64_t code) {
    using functions = quarn::generic::version_functions<Traits>;
    const bool source = code >= ir_code::source && code <= last_source_code<Traits>();
    if constexpr (Traits::index <= quarn::generic::v1_1) {
        return source || code == ir_code::device_binary;
    } else {
        std::vector<std::string> spir_versions;
        if (functions::spir_available(device))
            spir_versions = functions::spir_versions(device);
        const auto takes_spir = [&](const char* version) {
            return std::find(spir_versions.begin(), spir_versions.end(), version) !=
                   spir_versions.end();
        };
        switch (code) {
        case ir_code::spir_1_2:
            return takes_spir("1.2");
        case ir_code::spir_2_0:
            return takes_spir("2.0");
        case ir_code::spirv:
            if constexpr (Traits::index >= quarn::generic::v2_1)
                return true;
            else
                return functions::il_available(device);
        case ir_code::device_binary:
            return true;
        default:
            return source;
        }
    }
}

// The bytes up to the first NUL, or all of them; none give a null text, which OpenCL refuses.
template <typename Traits>
typename Traits::program program_from_source(typename Traits::context& context,
                                             const std::vector<unsigned char>& ir) {
    if (ir.empty())
        return context.create_program_from_source(static_cast<const char*>(nullptr));
    const std::string text(ir.begin(), std::find(ir.begin(), ir.end(), '\0'));
    return context.create_program_from_source(text);
}

template <typename Traits>
typename Traits::program make_program(typename Traits::context& context,
                                      const typename Traits::device& device, std::uint64_t code,
                                      const std::vector<unsigned char>& ir) {
    const bool binary = code == ir_code::device_binary ||
                        (Traits::index >= quarn::generic::v1_2 &&
                         (code == ir_code::spir_1_2 || code == ir_code::spir_2_0));
    if (binary)
        return context.create_program_from_binary({{device, ir}});
    if constexpr (Traits::index >= quarn::generic::v1_2) {
        if (code == ir_code::spirv) {
            if constexpr (Traits::index >= quarn::generic::v2_1)
                return context.create_program_from_il(ir);
            else
                return quarn::generic::version_functions<Traits>::create_program_with_il(
                    context, ir.data(), ir.size());
        }
    }
    return program_from_source<Traits>(context, ir);
}

// In the array's order; a boolean's four bytes become one byte, 0 or 1.
template <typename Traits>
void apply_specialization_constants(typename Traits::program& program,
                                    const spirv_specialization_constant_array& constants) {
    constexpr std::uint64_t largest_id = 0xFFFFFFFFu;
    constexpr std::uint64_t boolean = 2;
    for (std::uint64_t index = 0; index < constants.size(); ++index) {
        const spirv_specialization_constant& constant = constants.at(index);
        if (constant.get_id() > largest_id)
            throw std::logic_error("SPIR-V specialization constant id " +
                                   std::to_string(constant.get_id()) +
                                   " is not representable in 32-bits for OpenCL.");
        const auto id = static_cast<std::uint32_t>(constant.get_id());
        if (constant.get_type() == boolean) {
            std::uint32_t value = 0;
            std::memcpy(&value, constant.get_value(), sizeof value);
            program.set_specialization_constant(id, value != 0);
        } else {
            program.set_specialization_constant_raw(id, element_size(constant.get_type()),
                                                    constant.get_value());
        }
    }
}

// A compile that fails gives an empty program and the log; any other failure throws.
template <typename Traits>
build_result build_loaded_program(const std::shared_ptr<library_device>& owner,
                                  typename Traits::program& program,
                                  const typename Traits::device& device, const std::string& options,
                                  const std::string& user_label) {
    constexpr std::int32_t build_success = 0;
    program.build({device}, options, nullptr, nullptr);
    if (program.build_status(device) == build_success) {
        auto built =
            std::make_shared<opencl_version_program<Traits>>(false, owner, program, user_label);
        return {true, std::move(built), program.build_log(device)};
    }
    auto empty = std::make_shared<empty_program>(false, owner, user_label);
    return {false, std::move(empty), program.build_log(device)};
}

}  // namespace ir_loading

template <typename Traits>
bool opencl_version_device<Traits>::check_device_ir_support(
    const std::shared_ptr<ir_header>& header, std::uint64_t ir_type,
    const std::vector<unsigned char>&, const std::string&) {
    ir_loading::check_header<Traits>(header, ir_type);
    return ir_loading::supported<Traits>(*device_, ir_type);
}

template <typename Traits>
build_result opencl_version_device<Traits>::load_device_ir(const std::shared_ptr<ir_header>& header,
                                                           std::uint64_t ir_type,
                                                           const std::vector<unsigned char>& ir,
                                                           const std::string& options,
                                                           const std::string& user_label) {
    if (!check_device_ir_support(header, ir_type, ir, options))
        throw std::logic_error("IR is not supported by the device.");
    if (context_ == nullptr)
        throw std::logic_error(
            "Attempting to load device IR on a device that was not initialized.");
    auto program = ir_loading::make_program<Traits>(*context_, *device_, ir_type, ir);
    if constexpr (Traits::index >= quarn::generic::v2_2) {
        const auto* constants =
            dynamic_cast<const spirv_specialization_constant_array*>(header.get());
        if (constants != nullptr && ir_type == ir_code::spirv)
            ir_loading::apply_specialization_constants<Traits>(program, *constants);
    }
    return ir_loading::build_loaded_program<Traits>(shared_from_this(), program, *device_, options,
                                                    user_label);
}

}  // namespace norvel::talvo::library
