// The property requests, each scenario in a child process: on error and memory objects with no
// device at all (one error object the wait on a failed request's future made), and the ROOT
// nodes of a device, a program and a kernel on PoCL presented as OpenCL 1.2.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "library_child.h"
#include "objects/library_future.h"
#include "objects/library_memory.h"
#include "request_outcome.h"
#include "scheduler/logical_kinds.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// The message given when a record has no owning object, as with the empty record that an unknown
// child name returns.
constexpr const char* no_owner =
    "Expected property to have a valid pointer to an object inherited from property_interface.";

// An error handle for a runtime error "outer" thrown while an invalid argument "inner" was
// handled.
talvo_abi_error_s* nested_error_handle(talvo_singleton& library) {
    // The returned handle is the top error; the caller frees it with talvo_abi_free_error.
    try {
        try {
            throw std::invalid_argument("inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        // convert_exception returns a (status, handle) pair; only the handle is kept.
        return library.convert_exception(std::current_exception()).second;
    }
    // Never reached, because the inner handler always throws.
    return nullptr;
}

// A scripted configuration with no devices. The child must exit 0, and its log must hold no
// warning once the body is done.
void run_without_devices(const std::function<void(child_checks&, talvo_singleton&)>& body) {
    layer_child child;
    child.config().scripted();
    log_to_file(child);
    const auto result = run_with_library(child, body);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // Every record and handle below is freed.
    EXPECT_EQ(talvo_log(child).find("[warning]"), std::string::npos) << talvo_log(child);
}

struct refusal {
    const char* name;
    std::function<void()> request;
    std::int64_t status;
    const char* message;
};

// Runs each request through outcome_of and reports the actual status and message whenever either
// differs.
void expect_refusals(child_checks& checks, talvo_singleton& l,
                     std::initializer_list<refusal> cases) {
    for (const refusal& c : cases) {
        const request_outcome outcome = outcome_of(l, c.request);
        checks.expect(
            outcome.is(c.status, c.message),
            std::string(c.name) + ": " + std::to_string(outcome.status) + " " + outcome.message);
    }
}

TEST(PropertyRequestsTest, RefusesMissingPointersWithTheirStatusAndMessage) {
    run_without_devices([](child_checks& checks, talvo_singleton& l) {
        // A valid error and ROOT record, so the later cases can isolate one null argument at a
        // time.
        talvo_abi_error_s* error = nested_error_handle(l);
        talvo_abi_property_s* root = nullptr;
        l.talvo_abi_get_error_root_property(error, &root);
        talvo_abi_property_s* out = nullptr;
        talvo_abi_property_array_s* array = nullptr;
        char* text = nullptr;
        // Format kind 3 is unknown. text_format has a known kind, so the "string to NULL" case
        // fails only on its null output.
        const talvo_abi_property_tree_string_format_s kind_3{3, 1, 1, 1, 1, 1, 1};
        const talvo_abi_property_tree_string_format_s text_format{1, 1, 1, 1, 1, 1, 1};
        // Most null arguments give -3. Null inputs to get_all_children_properties give -4, as does
        // an unknown error handle.
        expect_refusals(
            checks, l,
            {
                {"device root", [&] { l.talvo_abi_get_device_root_property(nullptr, nullptr); }, -3,
                 "talvo_abi_get_device_root_property: property argument is NULL, but expected a "
                 "memory location to write the result property."},
                {"program root", [&] { l.talvo_abi_get_program_root_property(nullptr, nullptr); },
                 -3,
                 "talvo_abi_get_program_root_property: property argument is NULL, but expected "
                 "a memory location to write the result property."},
                {"kernel root", [&] { l.talvo_abi_get_kernel_root_property(nullptr, nullptr); }, -3,
                 "talvo_abi_get_kernel_root_property: property argument is NULL, but expected a "
                 "memory location to write the result property."},
                {"memory root", [&] { l.talvo_abi_get_memory_root_property(nullptr, nullptr); }, -3,
                 "talvo_abi_get_memory_root_property: property argument is NULL, but expected a "
                 "memory location to write the result property."},
                {"error root", [&] { l.talvo_abi_get_error_root_property(error, nullptr); }, -3,
                 "talvo_abi_get_error_root_property: property argument is NULL, but expected a "
                 "memory location to write the result property."},
                {"root of an unknown error",
                 [&] { l.talvo_abi_get_error_root_property(nullptr, &out); }, -4,
                 "Lookup of internal type map failed."},
                {"nested error", [&] { l.talvo_abi_get_nested_error(error, nullptr); }, -3,
                 "talvo_abi_get_nested_error: nested_error argument is NULL, but expected a "
                 "memory location to write the nested error."},
                {"child of nothing",
                 [&] { l.talvo_abi_get_child_property_by_name(nullptr, nullptr, nullptr); }, -3,
                 "talvo_abi_get_child_property_by_name: parent property argument is NULL, but "
                 "expected a property to search for its child."},
                {"child of no name",
                 [&] { l.talvo_abi_get_child_property_by_name(root, nullptr, nullptr); }, -3,
                 "talvo_abi_get_child_property_by_name: property name argument is NULL, but "
                 "expected the name of a property to search."},
                {"child to NULL",
                 [&] { l.talvo_abi_get_child_property_by_name(root, "x", nullptr); }, -3,
                 "talvo_abi_get_child_property_by_name: property return pointer is NULL, but "
                 "expected a memory location to write the result."},
                {"children of nothing",
                 [&] { l.talvo_abi_get_all_children_properties(nullptr, nullptr); }, -4,
                 "talvo_abi_get_all_children_properties: parent property is NULL, but expected "
                 "a property to query for its children."},
                {"children to NULL",
                 [&] { l.talvo_abi_get_all_children_properties(root, nullptr); }, -4,
                 "talvo_abi_get_all_children_properties: property array return pointer is NULL, "
                 "but expected a memory location to return the result."},
                {"string of nothing",
                 [&] { l.talvo_abi_get_property_tree_string(nullptr, nullptr, nullptr); }, -3,
                 "talvo_abi_get_property_tree_string: property argument is NULL, but a property "
                 "is expected."},
                {"string without format",
                 [&] { l.talvo_abi_get_property_tree_string(root, nullptr, nullptr); }, -3,
                 "talvo_abi_get_property_tree_string: format argument is NULL, but a pointer to "
                 "a property formatting argument is expected."},
                {"string to NULL",
                 [&] { l.talvo_abi_get_property_tree_string(root, &text_format, nullptr); }, -3,
                 "talvo_abi_get_property_tree_string: string return argument is NULL, but a "
                 "memory location to return the property tree string is required."},
                {"string of format kind 3",
                 [&] { l.talvo_abi_get_property_tree_string(root, &kind_3, &text); }, -3,
                 "talvo_abi_get_property_tree_string: Unknown property tree string format "
                 "provided."},
            });
        // The refused requests left their output pointers null.
        checks.expect(out == nullptr && array == nullptr && text == nullptr, "nothing written");
        // Both are freed so that the child's log shows no warning.
        l.talvo_abi_free_property(root);
        l.talvo_abi_free_error(error);
    });
}

TEST(PropertyRequestsTest, WalksAnErrorTreeAndItsNestedError) {
    run_without_devices([](child_checks& checks, talvo_singleton& l) {
        talvo_abi_error_s* error = nested_error_handle(l);
        talvo_abi_property_s* root = nullptr;
        l.talvo_abi_get_error_root_property(error, &root);
        // ROOT carries no data of its own, only children.
        checks.expect(std::string(root->distinct_name) == "ROOT" && root->has_data == 0,
                      "the ROOT record");

        talvo_abi_error_s* nested = nullptr;
        l.talvo_abi_get_nested_error(error, &nested);
        checks.expect(nested != nullptr && nested != error, "a handle of the nested error");
        // Preset to a non-null value, so the check shows the call wrote null for an error with no
        // nested error.
        talvo_abi_error_s* none = error;
        l.talvo_abi_get_nested_error(nested, &none);
        checks.expect(none == nullptr, "the inner error has no nested error");
        talvo_abi_property_s* nested_root = nullptr;
        l.talvo_abi_get_error_root_property(nested, &nested_root);
        talvo_abi_property_s* message = nullptr;
        l.talvo_abi_get_child_property_by_name(nested_root, "EXCEPTION_MESSAGE", &message);
        // EXCEPTION_MESSAGE holds a single element: a pointer to the message text.
        checks.expect(message->has_data == 1 && message->num_elements == 1 &&
                          std::string(*static_cast<const char* const*>(message->data)) == "inner",
                      "the nested message");

        // The records keep their error alive after its handle is gone.
        l.talvo_abi_free_error(nested);
        // nested_root and message stay usable after the nested handle was freed just above.
        talvo_abi_property_array_s* children = nullptr;
        l.talvo_abi_get_all_children_properties(nested_root, &children);
        // ROOT has exactly two children, EXCEPTION_TYPE before EXCEPTION_MESSAGE.
        checks.expect(
            children->count == 2 &&
                std::string(children->properties[0]->distinct_name) == "EXCEPTION_TYPE" &&
                std::string(children->properties[1]->distinct_name) == "EXCEPTION_MESSAGE",
            "the two children of ROOT, in order");
        // Each child record is freed on its own before the array that lists them.
        for (std::uint64_t i = 0; i < children->count; ++i)
            l.talvo_abi_free_property(children->properties[i]);
        l.talvo_abi_free_property_array(children);

        talvo_abi_property_array_s* leaf_children = nullptr;
        l.talvo_abi_get_all_children_properties(message, &leaf_children);
        checks.expect(leaf_children->count == 0, "a leaf has no children");
        l.talvo_abi_free_property_array(leaf_children);

        talvo_abi_property_s* unknown = nullptr;
        // An unknown name gives a non-null record with empty names and no data, not a failure. It
        // must still be freed.
        l.talvo_abi_get_child_property_by_name(root, "NO_SUCH_CHILD", &unknown);
        checks.expect(unknown != nullptr && std::string(unknown->distinct_name).empty() &&
                          std::string(unknown->friendly_name).empty() && unknown->has_data == 0,
                      "an unknown name gives the empty record");
        // Asking that empty record for children fails with -3 and the no_owner message.
        checks.expect(outcome_of(l,
                                 [&] {
                                     talvo_abi_property_array_s* none_array = nullptr;
                                     l.talvo_abi_get_all_children_properties(unknown, &none_array);
                                 })
                          .is(-3, no_owner),
                      "whose children fail with the owner message");

        char* text = nullptr;
        // Format kind 1 renders the whole tree, so the child name and the top message "outer" both
        // appear.
        const talvo_abi_property_tree_string_format_s text_format{1, 1, 1, 0, 0, 0, 1};
        l.talvo_abi_get_property_tree_string(root, &text_format, &text);
        const std::string rendered = text;
        checks.expect(rendered.find("EXCEPTION_MESSAGE") != std::string::npos &&
                          rendered.find("outer") != std::string::npos,
                      "the text of the whole tree: " + rendered);
        l.talvo_abi_free_property_tree_string(text);
        // Format kind 2 with zero flags gives XML of ROOT alone: there is markup, but no child
        // name.
        const talvo_abi_property_tree_string_format_s xml_format{2, 0, 0, 0, 0, 0, 0};
        l.talvo_abi_get_property_tree_string(root, &xml_format, &text);
        checks.expect(std::string(text).find("EXCEPTION_MESSAGE") == std::string::npos &&
                          std::string(text).find("<") != std::string::npos,
                      "XML of the node alone");
        l.talvo_abi_free_property_tree_string(text);

        // Every record handed out above is freed, together with the top error; the nested handle
        // was freed earlier.
        for (talvo_abi_property_s* record : {root, nested_root, message, unknown})
            l.talvo_abi_free_property(record);
        l.talvo_abi_free_error(error);
    });
}

TEST(PropertyRequestsTest, AFailureOfNoStandardClassStoredInARequestBecomesAnUnknownError) {
    run_without_devices([](child_checks& checks, talvo_singleton& l) {
        std::uint32_t destination = 0;
        // A read from a library_memory into a 4-byte local. No device is involved, so nothing runs
        // the step.
        const auto read = logical_ir::copy_talvo_to_user::create(
            std::make_shared<library_memory>(7, 1, "m"), 0, 1, &destination);
        // Registered before the error is stored, so the wait below sees the stored failure.
        talvo_abi_future_s* future = l.bridge().register_future(read->make_future());
        // Its one step failed with an int.
        read->set_physical_operation_count(1);
        read->set_submitted();
        read->set_error(std::make_exception_ptr(42));

        std::int64_t code = 0;
        talvo_abi_error_s* error = nullptr;
        // The wait gives the status in code and an error handle in error.
        l.talvo_abi_wait_future(future, &code, &error);
        const auto object = l.bridge().lookup_error(error);
        const error_reading reading = read_error(object);
        // A stored int gives status -4 with type 6 and message "Uknown exception", the same as a
        // top-level conversion.
        checks.expect(
            code == -4 && reading.type == 6 && reading.message == "Uknown exception",
            std::to_string(code) + " " + std::to_string(reading.type) + " " + reading.message);
        checks.expect(object->get_nested_error() == nullptr, "no nested error");
        l.talvo_abi_free_error(error);
    });
}

TEST(PropertyRequestsTest, GivesTheRootOfAMemoryObject) {
    run_without_devices([](child_checks& checks, talvo_singleton& l) {
        talvo_abi_memory_s* memory =
            l.bridge().register_memory(std::make_shared<library_memory>(9, 4, "label"));
        talvo_abi_property_s* root = nullptr;
        l.talvo_abi_get_memory_root_property(memory, &root);
        checks.expect(std::string(root->distinct_name) == "ROOT", "the ROOT record");
        // The handle is released before the child is read; the ROOT record keeps the memory object
        // alive.
        l.bridge().release_memory(memory);
        talvo_abi_property_s* label = nullptr;
        l.talvo_abi_get_child_property_by_name(root, "USER_LABEL", &label);
        checks.expect(std::string(*static_cast<const char* const*>(label->data)) == "label",
                      "the memory object outlives its handle while its records live");
        l.talvo_abi_free_property(label);
        l.talvo_abi_free_property(root);
    });
}

TEST(PropertyRequestsTest, GivesTheRootsOfADeviceAProgramAndAKernel) {
    // Runs on devices, without the file log, so only the exit status is checked.
    layer_child child;
    child.config().present_all("1.2");
    const auto result = run_with_library(child, [](child_checks& checks, talvo_singleton& l) {
        talvo_abi_device_s* device = first_device(l);
        talvo_abi_build_result_s* built =
            load_source(l, device, "__kernel void one(__global int* a) { a[0] = 1; }", "mine");
        talvo_abi_kernel_s* kernel = nullptr;
        l.talvo_abi_get_kernel(built->program, "one", &kernel);
        // Zero-initialised, so any root that a failed request leaves unwritten is null.
        talvo_abi_property_s* roots[3] = {};
        l.talvo_abi_get_device_root_property(device, &roots[0]);
        l.talvo_abi_get_program_root_property(built->program, &roots[1]);
        l.talvo_abi_get_kernel_root_property(kernel, &roots[2]);
        // The records keep their objects alive: the kernel, its program and its device go
        // with the last record.
        l.talvo_abi_release_kernel(kernel);
        l.talvo_abi_release_program(built->program);
        l.talvo_abi_free_build_result(built);
        l.talvo_abi_release_device(device);
        // Each root must have at least one child. Every child, the array and the root are freed.
        for (talvo_abi_property_s* root : roots) {
            checks.expect(std::string(root->distinct_name) == "ROOT", "a ROOT record");
            talvo_abi_property_array_s* children = nullptr;
            l.talvo_abi_get_all_children_properties(root, &children);
            checks.expect(children->count > 0, "with children");
            for (std::uint64_t i = 0; i < children->count; ++i)
                l.talvo_abi_free_property(children->properties[i]);
            l.talvo_abi_free_property_array(children);
            l.talvo_abi_free_property(root);
        }
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
}  // namespace norvel::talvo::library
