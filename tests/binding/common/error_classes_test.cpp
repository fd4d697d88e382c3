// Every OpenCL status through check_error and get_error_string: the class thrown, its base in
// the binding's family, its code and its sentence; and the statuses without a class.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/check_error.h"
#include "common/error_string.h"
#include "common/errors.h"

namespace common = norvel::quarn::common;
using norvel::quarn::internal::check_error;

namespace {

// Which of the binding's two bases, common::logic_error or common::runtime_error, a status's class
// is expected to derive from.
enum class base_kind { logic, runtime };

// One expected outcome: the status, the exact dynamic type check_error must throw, the class name
// shown in failure traces, the base, and the sentence shared by what() and get_error_string.
struct status_case {
    std::int32_t status;
    const std::type_info* type;
    const char* class_name;
    base_kind base;
    const char* text;
};

// #name stringizes the class for SCOPED_TRACE, and typeid(common::name) turns a misspelled class
// into a compile error rather than a failing test.
#define STATUS(status, name, base, text) \
    { status, &typeid(common::name), #name, base_kind::base, text }

// Rows for -1 through -19 and -30 through -72; the statuses from -20 to -29 have no class and are
// tested with the unknown statuses below.
const std::vector<status_case> status_cases = {
    STATUS(-1, device_not_found, logic, "No matching device was found."),
    STATUS(-2, device_not_available, runtime, "Device is not available."),
    STATUS(-3, compiler_not_available, logic, "A compiler is not available."),
    STATUS(-4, mem_object_allocation_failure, runtime, "Failed to allocate memory."),
    STATUS(-5, out_of_resources, runtime, "Failed to allocate resources on the device."),
    STATUS(-6, out_of_host_memory, runtime, "Failed to allocate memory on the host."),
    STATUS(-7, profiling_info_not_available, logic,
           "Event could not be profiled, or command-queue does not support profiling."),
    STATUS(-8, mem_copy_overlap, logic, "Memory copy source and destination regions overlap."),
    STATUS(-9, image_format_mismatch, logic, "Image formats do not match."),
    STATUS(-10, image_format_not_supported, logic, "Image format is not supported by the device."),
    STATUS(-11, build_program_failure, runtime, "Failed to build the program."),
    STATUS(-12, map_failure, runtime, "Failed to map memory into host address space."),
    STATUS(-13, misaligned_sub_buffer_offset, runtime, "Sub-buffer is misaligned."),
    STATUS(-14, exec_status_error_for_events_in_wait_list, runtime,
           "An operation that blocked depended upon a failed event."),
    STATUS(-15, compile_program_failure, logic, "Failed to compile the program."),
    STATUS(-16, linker_not_available, logic, "Linker is not actually available."),
    STATUS(-17, link_program_failure, runtime, "Failed to link compiled binaries, or libraries."),
    STATUS(-18, device_partition_failed, runtime, "Could not further partition the device."),
    STATUS(-19, kernel_arg_info_not_available, logic,
           "Kernel argument information is not available for the kernel."),
    STATUS(-30, invalid_value, logic, "One of the values is not valid."),
    STATUS(-31, invalid_device_type, logic, "Invalid device type value provided."),
    STATUS(-32, invalid_platform, logic,
           "Platform is invalid.  You should never get this error.  Please file a bug report."),
    STATUS(-33, invalid_device, logic, "Device argument is not valid."),
    STATUS(-34, invalid_context, logic, "Context provided was not the right one or invalid."),
    STATUS(-35, invalid_queue_properties, logic,
           "Queue properties are not supported by the device."),
    STATUS(-36, invalid_command_queue, logic,
           "Command-queue provided is not a valid command-queue."),
    STATUS(-37, invalid_host_ptr, logic,
           "Host pointer is null, but a non-null pointer was expected."),
    STATUS(-38, invalid_mem_object, logic, "Memory object argument (buffer?) is not valid."),
    STATUS(-39, invalid_image_format_descriptor, logic, "Image format is invalid or missing."),
    STATUS(-40, invalid_image_size, logic,
           "Image dimensions specified exceed maximum supported by device."),
    STATUS(-41, invalid_sampler, logic, "Sampler object is not valid."),
    STATUS(-42, invalid_binary, runtime,
           "Invalid program binary encountered, or incorrect binary for device."),
    STATUS(-43, invalid_build_options, logic, "Build options provided are not valid."),
    STATUS(-44, invalid_program, logic, "Program argument is not valid."),
    STATUS(-45, invalid_program_executable, logic,
           "No successfully built executable for the program."),
    STATUS(-46, invalid_kernel_name, logic, "Kernel name not found in the program."),
    STATUS(-47, invalid_kernel_definition, logic,
           "Kernel definition is not valid for all devices provided."),
    STATUS(-48, invalid_kernel, logic, "Provided argument is not a valid kernel."),
    STATUS(-49, invalid_arg_index, logic, "Argument index is not valid."),
    STATUS(-50, invalid_arg_value, logic, "Provided argument value is not valid."),
    STATUS(-51, invalid_arg_size, logic,
           "Argument size provided does not match size for provided data type."),
    STATUS(-52, invalid_kernel_args, logic,
           "Kernel argument values are not specified, or memory region doesn't match."),
    STATUS(-53, invalid_work_dimension, logic, "Work dimension value is out-of-range."),
    STATUS(-54, invalid_work_group_size, logic,
           "Work-group size does not match expected size, or is invalid."),
    STATUS(-55, invalid_work_item_size, logic,
           "Work-item size exceeds device maximum in some dimension."),
    STATUS(-56, invalid_global_offset, logic, "Global offset overflows size_t type."),
    STATUS(-57, invalid_event_wait_list, logic, "Invalid event wait list provided."),
    STATUS(-58, invalid_event, logic, "Invalid event provided."),
    STATUS(-59, invalid_operation, logic, "Operation is not supported, or violates permissions."),
    STATUS(-60, invalid_gl_object, logic,
           "GL object does not exist, or is an incorrect type, or is not properly associated."),
    STATUS(-61, invalid_buffer_size, logic, "Buffer size is zero, or too large."),
    STATUS(-62, invalid_mip_level, logic, "MIP level is out-of-range or not supported."),
    STATUS(-63, invalid_global_work_size, logic,
           "Global work size dimensions are out-of-range or not provided."),
    STATUS(-64, invalid_property, logic, "Context property is not supported."),
    STATUS(-65, invalid_image_descriptor, logic, "Invalid or missing image descriptor."),
    STATUS(-66, invalid_compiler_options, logic, "Compiler options provided are not valid."),
    STATUS(-67, invalid_linker_options, logic, "Linker options provided are not valid."),
    STATUS(-68, invalid_device_partition_count, logic, "Invalid partitioning of devices."),
    STATUS(-69, invalid_pipe_size, logic, "Pipe packet size is out-of-range."),
    STATUS(-70, invalid_device_queue, logic, "Invalid device queue argument provided."),
    STATUS(-71, invalid_spec_id, logic, "Specialization constant identifier is not valid."),
    STATUS(-72, max_size_restriction_exceeded, logic,
           "Size of memory object exceeds the maximum size restriction that was set."),
};

#undef STATUS

// Runs check_error and hands back what it threw, so the test can look at the exact object.
std::exception_ptr thrown_by_check_error(std::int32_t status) {
    // catch (...) captures whatever type is thrown, even one outside std::exception, so the caller
    // can inspect it.
    try {
        check_error(status);
    } catch (...) {
        return std::current_exception();
    }
    // When nothing is thrown, the result is a null pointer, which the caller's ASSERT_TRUE turns
    // into a failure.
    return nullptr;
}

}  // namespace

TEST(ErrorClasses, TheCaseTableCoversEveryStatusWithAClass) {
    // A set keeps each status once, so the comparison checks which statuses the table covers.
    std::set<std::int32_t> statuses;
    for (const auto& c : status_cases) {
        statuses.insert(c.status);
    }
    std::set<std::int32_t> expected;
    // Counts down from -1 to -19 inclusive, then from -30 to -72 below.
    for (std::int32_t s = -1; s >= -19; --s)
        expected.insert(s);
    for (std::int32_t s = -30; s >= -72; --s)
        expected.insert(s);
    EXPECT_EQ(statuses, expected);
}

TEST(ErrorClasses, CheckErrorThrowsTheStatusOwnClassWithItsBaseCodeAndSentence) {
    for (const auto& c : status_cases) {
        SCOPED_TRACE(c.class_name);
        // The string lookup is checked on its own, apart from what check_error throws.
        EXPECT_EQ(common::get_error_string(static_cast<common::error_code>(c.status)), c.text);

        auto thrown = thrown_by_check_error(c.status);
        // ASSERT returns from the whole test body, so a single status that throws nothing stops
        // the remaining rows.
        ASSERT_TRUE(thrown);
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception& e) {
            // typeid on a polymorphic reference gives the dynamic type, so a subclass of the
            // expected class fails here.
            EXPECT_EQ(typeid(e), *c.type);
            EXPECT_STREQ(e.what(), c.text);

            auto* opencl = dynamic_cast<const common::opencl_error*>(&e);
            // ASSERT stops the test before code() is called through a null pointer.
            ASSERT_NE(opencl, nullptr);
            EXPECT_EQ(static_cast<std::int32_t>(opencl->code()), c.status);
            EXPECT_NE(dynamic_cast<const common::error*>(&e), nullptr);

            const bool is_logic = dynamic_cast<const common::logic_error*>(&e) != nullptr;
            const bool is_runtime = dynamic_cast<const common::runtime_error*>(&e) != nullptr;
            // Together these two checks require exactly one of the two bases, the one the row
            // names.
            EXPECT_EQ(is_logic, c.base == base_kind::logic);
            EXPECT_EQ(is_runtime, c.base == base_kind::runtime);

            // The family stays outside std::logic_error and std::runtime_error, so standard
            // handlers do not catch it.
            EXPECT_EQ(dynamic_cast<const std::logic_error*>(&e), nullptr);
            EXPECT_EQ(dynamic_cast<const std::runtime_error*>(&e), nullptr);
            EXPECT_EQ(dynamic_cast<const common::unknown_opencl_error*>(&e), nullptr);
        }
    }
}

TEST(ErrorClasses, HandlersOfTheFamilyCatchByBaseAndStandardHandlersDoNot) {
    // The same checks as above through real handlers, which is how callers meet them.
    auto caught_as_binding_logic_error = [] {
        try {
            check_error(-1);
        } catch (const common::runtime_error&) {
            return false;
        } catch (const common::logic_error& e) {
            return e.code() == common::error_code::device_not_found;
        }
        // Reached only when check_error throws nothing.
        return false;
    };
    EXPECT_TRUE(caught_as_binding_logic_error());

    // Returns false only when common::error, and neither standard handler, catches the throw; no
    // throw returns true, and any other type leaves the lambda and fails the test.
    auto caught_by_standard_handlers = [](std::int32_t status) {
        try {
            check_error(status);
        } catch (const std::logic_error&) {
            return true;
        } catch (const std::runtime_error&) {
            return true;
        } catch (const common::error&) {
            return false;
        }
        return true;
    };
    EXPECT_FALSE(caught_by_standard_handlers(-43));
    EXPECT_FALSE(caught_by_standard_handlers(-42));
    // -43 has a logic class, -42 a runtime class and -25 no class, so all three kinds, the unknown
    // one included, must be common::error and no standard error.
    EXPECT_FALSE(caught_by_standard_handlers(-25));
}

TEST(ErrorClasses, StatusesWithoutAClassThrowUnknownOpenclErrorKeepingTheNumber) {
    // Covers the classless range from -20 to -29, positive values, the first value past -72, a far
    // negative value and both int32 extremes.
    const std::vector<std::int32_t> statuses = {-20, -25,   -29,       1,        7,
                                                -73, -1001, INT32_MIN, INT32_MAX};
    for (auto status : statuses) {
        SCOPED_TRACE(status);
        // Every one of these statuses shares the same fallback sentence.
        EXPECT_EQ(common::get_error_string(static_cast<common::error_code>(status)),
                  "Unknown error.");
        try {
            check_error(status);
            // Runs only when check_error returns normally.
            ADD_FAILURE() << "nothing thrown";
        } catch (const common::opencl_error&) {
            ADD_FAILURE() << "an unknown status is not an opencl_error";
        } catch (const common::unknown_opencl_error& e) {
            EXPECT_EQ(typeid(e), typeid(common::unknown_opencl_error));
            // value() keeps the raw status, including numbers such as 1 or INT32_MAX that no class
            // covers.
            EXPECT_EQ(e.value(), status);
            // The message is the fixed prefix followed by std::to_string of the status; for
            // example, -25 gives Unknown OpenCL Error Code: -25.
            EXPECT_EQ(std::string(e.what()),
                      "Unknown OpenCL Error Code: " + std::to_string(status));
        }
    }
    // Built directly, without check_error: the smallest int32 prints with its minus sign and all
    // ten digits.
    EXPECT_STREQ(common::unknown_opencl_error(INT32_MIN).what(),
                 "Unknown OpenCL Error Code: -2147483648");
}

TEST(ErrorClasses, SuccessThrowsNothingAndHasItsSentence) {
    // Status 0 throws nothing, yet get_error_string still has a sentence for it.
    EXPECT_NO_THROW(check_error(0));
    EXPECT_EQ(common::get_error_string(common::error_code::success), "Success.");
}

TEST(ErrorClasses, BadImplementationCarriesItsTextAndIsNoOpenclError) {
    // Binding the temporary to a const reference extends its life to the reference's scope, so e
    // stays valid for both checks.
    const common::error& e = common::bad_implementation("Context has no associated devices.");
    EXPECT_STREQ(e.what(), "Context has no associated devices.");
    // bad_implementation is a common::error, but it is no opencl_error and so carries no OpenCL
    // code.
    EXPECT_EQ(dynamic_cast<const common::opencl_error*>(&e), nullptr);
}
