// The kernel dictionary's entries, in insertion order.
#include <array>

#include "properties/property_dictionaries.h"

namespace norvel::talvo::library {
namespace {

// Each entry is a node name, a short title and a longer description. With fewer initializers than
// the size 12, the remaining entries would be default-built. The static_assert below runs
// every_entry_named over the table at compile time.
constexpr std::array<property_dictionary_entry, 12> entries{{
    {"ROOT", "Root property.",
     "The root property of a kernel, simply provided as the main root element."},
    {"OPENCL", "OpenCL root property.", "The root property of all OpenCL properties."},
    {"MAX_WORK_ITEM_DIMENSIONS", "Maximum dimensions of the kernel",
     "Maximum dimensions that specify the global and local work-size for an NDRange kernel"},
    {"MAX_WORK_GROUP_SIZE", "Maximum work-group size",
     "The maximum work-group size that can be used to execute the kernel."},
    {"KERNEL_NAME", "Kernel Name", "The name of the kernel"},
    {"OBJECT_ID", "Object Identifier", "A unique identifier for the TALVO object."},
    {"CL_KERNEL_NUM_ARGS", "Number of arguments", "The number of arguments required by the kernel"},
    {"CL_KERNEL_ATTRIBUTES", "Kernel Attributes",
     "Attributes specified by the __attribute__ qualifier"},
    {"CL_KERNEL_COMPILE_WORK_GROUP_SIZE", "Compiled work-group size",
     "The work-group size specified by __attribute__((reqd_work_group_size(X,Y,Z))) qualifier, or "
     "(0,0,0) if not specified."},
    {"CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE", "Preferred work-group size multiple",
     "The preferred multiple of work-group size for launch.  This is a performance hint."},
    {"REQUIRED_WORK_GROUP_SIZE", "Required work-group size",
     "The work-group size that must be specified to launch this kernel"},
    {"MAX_GLOBAL_WORK_SIZE", "Maximum global work size",
     "The maximum global work size that can be specified for this kernel"},
}};
static_assert(every_entry_named(entries));

}  // namespace

// The span views this static table, so it stays valid for the whole run and keeps the order
// written here.
std::span<const property_dictionary_entry> kernel_property_entries() {
    return entries;
}

}  // namespace norvel::talvo::library
