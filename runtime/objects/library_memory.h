// The application's typed memory object: a type, an element count and a label, with no
// storage. Where its contents live is the scheduler's business. Immutable, so any thread may
// read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/unique_identifier.h"
#include "properties/property_interface.h"

namespace norvel::talvo::library {

class library_memory : public property_interface {
public:
    // The type is not checked here; an invalid one fails where a size is computed.
    library_memory(std::uint64_t type, std::uint64_t count, std::string label);

    std::uint64_t get_type() const noexcept { return type_; }
    std::uint64_t get_element_count() const noexcept { return count_; }
    // Throws std::logic_error "Unsupported type." for an invalid type and std::length_error for
    // a size above 64 bits.
    std::uint64_t get_size_in_bytes() const;
    std::uint64_t get_id() const noexcept { return id_.value(); }

    // ROOT, with USER_LABEL, NUM_ELEMENTS, TYPE and OBJECT_ID below it.
    std::shared_ptr<property_base> get_property(const property_path& path) override;
    std::vector<std::string> get_child_names(const property_path& path) override;

private:
    unique_identifier id_;
    std::uint64_t type_;
    std::uint64_t count_;
    std::string label_;
};

}  // namespace norvel::talvo::library
