// What a failed request leaves the application: the kind of exception, its message and the
// error that caused it, if any. Complete before its handle is handed out and only read after,
// so no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

// The kinds of exception an error object records.
enum class exception_kind : std::uint64_t {
    logic_error = 1,  // std::logic_error and subclasses not listed here
    invalid_argument = 2,
    length_error = 3,
    out_of_range = 4,
    runtime_error = 5,  // std::runtime_error and its subclasses
    non_standard = 6,   // an exception of no standard class
    other_standard = 7,
};

class error_object : public property_interface {
public:
    error_object(std::uint64_t exception_type, std::string message);

    // Creates and stores the nested error, once; a second call throws std::logic_error.
    std::shared_ptr<error_object> set_nested_error(std::uint64_t exception_type,
                                                   std::string message);
    // Empty when there is none.
    std::shared_ptr<error_object> get_nested_error() const { return nested_error_; }

    // ROOT, with EXCEPTION_TYPE and EXCEPTION_MESSAGE below it; the nested error is not part of
    // the tree.
    std::shared_ptr<property_base> get_property(const property_path& path) override;
    std::vector<std::string> get_child_names(const property_path& path) override;

private:
    std::shared_ptr<error_object> nested_error_;
    std::string message_;
    std::uint64_t exception_type_;
};

}  // namespace norvel::talvo::library
