// The requests that read property trees: the ROOT node of every described object, nested
// errors, children by name or all at once, and the text or XML rendering of a subtree. Every
// record handed out is registered with the object whose tree it belongs to, which it keeps
// alive.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_device.h"
#include "devices/library_kernel.h"
#include "devices/library_program.h"
#include "interface/argument_checks.h"
#include "interface/c_records.h"
#include "interface/talvo_singleton.h"
#include "objects/error_object.h"
#include "objects/library_memory.h"
#include "properties/property_base.h"
#include "properties/property_tree_text.h"
#include "properties/property_tree_xml.h"

namespace norvel::talvo::library {

namespace {

// Shared by the five root requests: the node named ROOT is registered together with the looked-up
// object as its owner.
template <typename Object>
talvo_abi_property_s* register_root(abi_bridge& bridge, const std::shared_ptr<Object>& object) {
    return bridge.register_property(object->get_property({"ROOT"}), object);
}

}  // namespace

// The out-pointer is checked before the device handle is looked up, so a null property argument
// fails whatever the handle.
void talvo_singleton::talvo_abi_get_device_root_property(talvo_abi_device_s* device,
                                                         talvo_abi_property_s** property) {
    require_argument(property,
                     "talvo_abi_get_device_root_property: property argument is NULL, but expected "
                     "a memory location to write the result property.");
    *property = register_root(bridge_, bridge_.lookup_device(device));
}

// Same shape as the device request; the program object becomes the owner of the returned record.
void talvo_singleton::talvo_abi_get_program_root_property(talvo_abi_program_s* program,
                                                          talvo_abi_property_s** property) {
    require_argument(property,
                     "talvo_abi_get_program_root_property: property argument is NULL, but "
                     "expected a memory location to write the result property.");
    *property = register_root(bridge_, bridge_.lookup_program(program));
}

// The kernel found by handle is the owner, so the record keeps the kernel alive after its handle
// is released.
void talvo_singleton::talvo_abi_get_kernel_root_property(talvo_abi_kernel_s* kernel,
                                                         talvo_abi_property_s** property) {
    require_argument(property,
                     "talvo_abi_get_kernel_root_property: property argument is NULL, but expected "
                     "a memory location to write the result property.");
    *property = register_root(bridge_, bridge_.lookup_kernel(kernel));
}

// The memory object is looked up directly, not counted in use through memory_in_use; the record it
// owns is what keeps it alive.
void talvo_singleton::talvo_abi_get_memory_root_property(talvo_abi_memory_s* memory,
                                                         talvo_abi_property_s** property) {
    require_argument(property,
                     "talvo_abi_get_memory_root_property: property argument is NULL, but expected "
                     "a memory location to write the result property.");
    *property = register_root(bridge_, bridge_.lookup_memory(memory));
}

// Errors have property trees too; the error object is the owner of its ROOT record.
void talvo_singleton::talvo_abi_get_error_root_property(talvo_abi_error_s* error,
                                                        talvo_abi_property_s** property) {
    require_argument(property,
                     "talvo_abi_get_error_root_property: property argument is NULL, but expected "
                     "a memory location to write the result property.");
    *property = register_root(bridge_, bridge_.lookup_error(error));
}

// An error without a nested one is no failure: *nested_error is set to null and the call succeeds.
void talvo_singleton::talvo_abi_get_nested_error(talvo_abi_error_s* error,
                                                 talvo_abi_error_s** nested_error) {
    require_argument(nested_error,
                     "talvo_abi_get_nested_error: nested_error argument is NULL, but expected a "
                     "memory location to write the nested error.");
    // The nested error is registered as a handle of its own, separate from the handle of the error
    // it came from.
    const std::shared_ptr<error_object> nested = bridge_.lookup_error(error)->get_nested_error();
    *nested_error = nested == nullptr ? nullptr : bridge_.register_error(nested);
}

// All three pointers are checked before the lookup. A name with no matching child writes null
// rather than throwing.
void talvo_singleton::talvo_abi_get_child_property_by_name(talvo_abi_property_s* parent,
                                                           const char* name,
                                                           talvo_abi_property_s** property) {
    require_argument(parent,
                     "talvo_abi_get_child_property_by_name: parent property argument is NULL, but "
                     "expected a property to search for its child.");
    require_argument(name,
                     "talvo_abi_get_child_property_by_name: property name argument is NULL, but "
                     "expected the name of a property to search.");
    require_argument(property,
                     "talvo_abi_get_child_property_by_name: property return pointer is NULL, but "
                     "expected a memory location to write the result.");
    const std::shared_ptr<property_base> node = bridge_.lookup_property(parent);
    // The child's record is owned by the same object that owns the parent node, found through the
    // node, so every record of one tree keeps that one object alive.
    const std::shared_ptr<property_base> child = node->get_child_property_by_name(name);
    *property = child == nullptr
                    ? nullptr
                    : bridge_.register_property(child, bridge_.lookup_property_owner(node));
}

// These two checks name std::runtime_error as the exception type, unlike the checks of the other
// requests.
void talvo_singleton::talvo_abi_get_all_children_properties(
    talvo_abi_property_s* parent, talvo_abi_property_array_s** properties) {
    require_argument<std::runtime_error>(
        parent,
        "talvo_abi_get_all_children_properties: parent property is NULL, but expected a property "
        "to query for its children.");
    require_argument<std::runtime_error>(
        properties,
        "talvo_abi_get_all_children_properties: property array return pointer is NULL, but "
        "expected a memory location to return the result.");
    const std::shared_ptr<property_base> node = bridge_.lookup_property(parent);
    const std::vector<std::shared_ptr<property_base>> children =
        node->get_all_children_properties();
    // The owner is looked up once and shared by every child record.
    const std::shared_ptr<property_interface> owner = bridge_.lookup_property_owner(node);
    std::vector<abi_bridge::property_and_owner> records;
    // With no children the loop adds nothing and an empty array is registered.
    records.reserve(children.size());
    for (const std::shared_ptr<property_base>& child : children)
        records.emplace_back(child, owner);
    *properties = bridge_.register_property_array(records);
}

// The handle is looked up before the format kind is examined, and the rendering is copied into a C
// string only once it is complete; that string goes back through
// talvo_abi_free_property_tree_string.
void talvo_singleton::talvo_abi_get_property_tree_string(
    talvo_abi_property_s* property, const talvo_abi_property_tree_string_format_s* format,
    char** string) {
    require_argument(property,
                     "talvo_abi_get_property_tree_string: property argument is NULL, but a "
                     "property is expected.");
    require_argument(format,
                     "talvo_abi_get_property_tree_string: format argument is NULL, but a pointer "
                     "to a property formatting argument is expected.");
    require_argument(string,
                     "talvo_abi_get_property_tree_string: string return argument is NULL, but a "
                     "memory location to return the property tree string is required.");
    const std::shared_ptr<property_base> node = bridge_.lookup_property(property);
    std::string rendering;
    switch (format->kind) {
    case TALVO_ABI_PROPERTY_TREE_TEXT:
        // Each nonzero flag turns one part of the text rendering on; a zero leaves that part out.
        rendering = property_tree_text(node, format->children != 0, format->name != 0,
                                       format->friendly_name != 0, format->type != 0,
                                       format->description != 0, format->value != 0);
        break;
    case TALVO_ABI_PROPERTY_TREE_XML:
        // XML takes only the children flag; the other flags of the format are ignored.
        rendering = property_tree_xml(node, format->children != 0);
        break;
    // An unknown kind throws before anything is written to *string.
    default:
        throw std::invalid_argument(
            "talvo_abi_get_property_tree_string: Unknown property tree string format "
            "provided.");
    }
    *string = copy_to_c_string(rendering);
}

}  // namespace norvel::talvo::library
