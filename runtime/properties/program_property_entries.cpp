// The program dictionary's entries, in insertion order.
#include <array>

#include "properties/property_dictionaries.h"

namespace norvel::talvo::library {
namespace {

// Eight entries of field name, friendly name and description, in the order
// build_property_dictionary inserts them. Field names must be distinct, since a repeated one would
// make the dictionary's insert throw when program_property_dictionary is first built.
constexpr std::array<property_dictionary_entry, 8> entries{{
    {"ROOT", "Root property.",
     "The root property of a program, simply provided as the main root element."},
    {"USER_LABEL", "User Label", "User-supplied label for the program."},
    {"OPENCL", "OpenCL root property.", "The root property of all OpenCL properties."},
    {"CL_PROGRAM_SOURCE", "Source code", "The source code used to compile the program."},
    {"CL_PROGRAM_IL", "Intermediate Language (IL) code",
     "The IL source code used to compile the program."},
    {"CL_PROGRAM_BINARY", "Device Binary",
     "Device-specific binary representation of the compiled program."},
    {"KERNEL_NAMES", "Kernel Names", "The names of kernels available from the program."},
    {"OBJECT_ID", "Object Identifier", "A unique identifier for the TALVO object."},
}};
// This is checked at compile time. If the declared size were 9 but only these eight rows were
// written, the ninth entry would have empty texts and fail here.
static_assert(every_entry_named(entries));

}  // namespace

// The span views a namespace-scope array, so it stays valid for the whole run of the program.
std::span<const property_dictionary_entry> program_property_entries() {
    return entries;
}

}  // namespace norvel::talvo::library
