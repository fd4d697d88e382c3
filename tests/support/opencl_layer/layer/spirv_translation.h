// What the layer's SPIR-V emulation needs of a SPIR-V module: its specialization constants,
// read from the module itself, and its translation to SPIR 1.2 bitcode (which PoCL builds) by
// the llvm-spirv-15 tool, with the constants set so far applied.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvel::opencl_layer {

using byte_string = std::vector<unsigned char>;

// The scalar type of one specialization constant, as llvm-spirv names it.
struct spec_constant_type {
    char kind;  // 'i' integer (or boolean at width 1), 'f' floating point
    unsigned bits;
};

// The specialization constants of a SPIR-V module by id; none for bytes that are no SPIR-V
// module (wrong magic number or size).
std::optional<std::map<std::uint32_t, spec_constant_type>> read_spirv_module(const byte_string& il);

// The module as SPIR 1.2 bitcode with the values given (id -> the value's bytes, as
// clSetProgramSpecializationConstant took them), or none when llvm-spirv-15 fails (its
// message goes to standard error).
std::optional<byte_string> translate_to_spir(
    const byte_string& il, const std::map<std::uint32_t, spec_constant_type>& types,
    const std::map<std::uint32_t, byte_string>& values);

}  // namespace norvel::opencl_layer
