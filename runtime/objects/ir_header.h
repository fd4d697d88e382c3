// What the application may attach to device IR it loads: nothing, or the values that a SPIR-V
// module's specialization constants take when the program is built. Immutable once built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvel::talvo::library {

// Users tell the kinds apart by their dynamic type.
class ir_header {
public:
    virtual ~ir_header() = default;
};

class empty_ir_header : public ir_header {};

class spirv_specialization_constant {
public:
    // Copies one element of the type from value: an invalid type or a null value throws
    // std::logic_error.
    spirv_specialization_constant(std::uint64_t id, std::uint64_t type, const void* value);

    std::uint64_t get_id() const noexcept { return id_; }
    std::uint64_t get_type() const noexcept { return type_; }
    // The first value byte, in host byte order.
    const std::byte* get_value() const noexcept { return value_.empty() ? nullptr : value_.data(); }

private:
    std::uint64_t id_;
    std::uint64_t type_;
    std::vector<std::byte> value_;
};

// Entries in the application's order; duplicate ids are kept.
class spirv_specialization_constant_array : public ir_header {
public:
    explicit spirv_specialization_constant_array(
        std::vector<spirv_specialization_constant> entries);

    std::uint64_t size() const noexcept { return entries_.size(); }
    // An index at or past the end throws std::out_of_range.
    const spirv_specialization_constant& at(std::uint64_t index) const;

private:
    std::vector<spirv_specialization_constant> entries_;
};

}  // namespace norvel::talvo::library
