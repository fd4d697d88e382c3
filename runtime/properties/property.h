// Property nodes with values: booleans, bytes, unsigned 64-bit integers and strings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "objects/data_types.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// How a value type is held and which data type its node reports.
template <typename T>
struct property_values;

// Booleans are 32-bit words, 0 or 1, as the boolean type lies everywhere in the runtime, so
// that the data pointer hands out a plain array.
template <>
struct property_values<bool> {
    using stored = std::uint32_t;
    static constexpr property_data_type code = data_type_named("boolean");
};

template <>
struct property_values<unsigned char> {
    using stored = unsigned char;
    static constexpr property_data_type code = data_type_named("uint8_t");
};

template <>
struct property_values<unsigned long> {
    using stored = unsigned long;
    static constexpr property_data_type code = data_type_named("uint64_t");
};

template <>
struct property_values<std::string> {
    using stored = std::string;
    static constexpr property_data_type code = data_type_named("string");
};

template <typename T, typename = void>
class property : public property_base {
public:
    using stored = typename property_values<T>::stored;

    property(property_interface* owner, const property_path& path, const std::string& distinct_name,
             const std::string& friendly_name, const std::string& description,
             std::vector<stored> values)
        : property_base(owner, path, distinct_name, friendly_name, description),
          values_(std::move(values)) {}

    ~property() override = default;

    bool has_data() const override { return true; }
    property_data_type data_type() const override { return property_values<T>::code; }
    std::uint64_t num_elements() const override { return values_.size(); }
    const void* data() const override { return values_.empty() ? nullptr : values_.data(); }

private:
    std::vector<stored> values_;
};

// Strings hand out an array of C strings, one per value, so the C side reads them directly.
template <>
class property<std::string, void> : public property_base {
public:
    property(property_interface* owner, const property_path& path, const std::string& distinct_name,
             const std::string& friendly_name, const std::string& description,
             std::vector<std::string> values)
        : property_base(owner, path, distinct_name, friendly_name, description),
          values_(std::move(values)) {
        c_strings_.reserve(values_.size());
        for (const std::string& value : values_) {
            c_strings_.push_back(value.c_str());
        }
    }

    ~property() override = default;

    bool has_data() const override { return true; }
    property_data_type data_type() const override { return property_values<std::string>::code; }
    std::uint64_t num_elements() const override { return values_.size(); }
    const void* data() const override { return c_strings_.empty() ? nullptr : c_strings_.data(); }

private:
    std::vector<std::string> values_;
    // Declared after the values, so it is released before them.
    std::vector<const char*> c_strings_;
};

}  // namespace norvel::talvo::library
