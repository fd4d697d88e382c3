// The three property dictionaries: entries, texts, lookups and their first build.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "properties/property_dictionaries.h"
#include "properties/property_dictionary.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

struct given_texts {
    std::string field_name;
    std::string friendly_name;
    std::string description;
};

// Looks up each listed field through both friendly_name and description and compares the results
// exactly. Only the listed fields are checked, so the dictionary may hold others.
void expect_texts(const property_dictionary& dictionary, const std::vector<given_texts>& entries) {
    for (const given_texts& entry : entries) {
        // Streaming the field name into a failure shows which row failed, since the loop gives no
        // other clue.
        EXPECT_EQ(dictionary.friendly_name(entry.field_name), entry.friendly_name)
            << entry.field_name;
        EXPECT_EQ(dictionary.description(entry.field_name), entry.description) << entry.field_name;
    }
}

// Copies the field names out of an entry table in table order. Comparing the result with a whole
// vector then checks membership, count and order at once.
std::vector<std::string> field_names(std::span<const property_dictionary_entry> entries) {
    std::vector<std::string> names;
    for (const property_dictionary_entry& entry : entries) {
        // emplace_back builds a std::string from the entry's field name, whatever string type the
        // entry stores it as.
        names.emplace_back(entry.field_name);
    }
    return names;
}

// Returns the message of the std::logic_error that friendly_name raises for the name. It is used
// where a lookup is meant to fail.
std::string lookup_message(const property_dictionary& dictionary, const std::string& name) {
    // The lookup's result is discarded, because only what the call throws matters.
    return message_of<std::logic_error>([&] { dictionary.friendly_name(name); });
}

// The kernel table must hold exactly these twelve fields in this order, each with exactly these
// texts.
TEST(PropertyDictionaryTest, KernelEntriesInOrderWithTheirTexts) {
    const std::vector<given_texts> entries = {
        {"ROOT", "Root property.",
         "The root property of a kernel, simply provided as the main root element."},
        {"OPENCL", "OpenCL root property.", "The root property of all OpenCL properties."},
        {"MAX_WORK_ITEM_DIMENSIONS", "Maximum dimensions of the kernel",
         "Maximum dimensions that specify the global and local work-size for an NDRange kernel"},
        {"MAX_WORK_GROUP_SIZE", "Maximum work-group size",
         "The maximum work-group size that can be used to execute the kernel."},
        {"KERNEL_NAME", "Kernel Name", "The name of the kernel"},
        {"OBJECT_ID", "Object Identifier", "A unique identifier for the TALVO object."},
        {"CL_KERNEL_NUM_ARGS", "Number of arguments",
         "The number of arguments required by the kernel"},
        {"CL_KERNEL_ATTRIBUTES", "Kernel Attributes",
         "Attributes specified by the __attribute__ qualifier"},
        {"CL_KERNEL_COMPILE_WORK_GROUP_SIZE", "Compiled work-group size",
         "The work-group size specified by __attribute__((reqd_work_group_size(X,Y,Z))) qualifier, "
         "or (0,0,0) if not specified."},
        {"CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE", "Preferred work-group size multiple",
         "The preferred multiple of work-group size for launch.  This is a performance hint."},
        {"REQUIRED_WORK_GROUP_SIZE", "Required work-group size",
         "The work-group size that must be specified to launch this kernel"},
        {"MAX_GLOBAL_WORK_SIZE", "Maximum global work size",
         "The maximum global work size that can be specified for this kernel"},
    };
    // The names for the order check come from the same rows as the texts, so adding a row here
    // adds it to both checks. For example, the first two names are "ROOT" then "OPENCL".
    std::vector<std::string> names;
    for (const given_texts& entry : entries) {
        names.push_back(entry.field_name);
    }
    // The entry table and the dictionary are checked separately: this line checks the table's
    // order, and the next checks what lookups return.
    EXPECT_EQ(field_names(kernel_property_entries()), names);
    // Texts compare byte for byte, so the double space in the preferred-multiple description must
    // stay in the dictionary too.
    expect_texts(kernel_property_dictionary(), entries);
}

// Applies the same two checks to the program table. It has eight fields and puts USER_LABEL
// between ROOT and OPENCL, unlike the kernel table.
TEST(PropertyDictionaryTest, ProgramEntriesInOrderWithTheirTexts) {
    const std::vector<given_texts> entries = {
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
    };
    std::vector<std::string> names;
    for (const given_texts& entry : entries) {
        names.push_back(entry.field_name);
    }
    EXPECT_EQ(field_names(program_property_entries()), names);
    expect_texts(program_property_dictionary(), entries);
}

// Only the device table's order is checked here; its texts are split across the tests that follow.
TEST(PropertyDictionaryTest, DeviceEntriesInOrder) {
    const std::vector<std::string> names = {
        "ROOT",
        "OPENCL",
        "NAME",
        "OBJECT_ID",
        "FRIENDLY_SHORT_DESCRIPTION",
        "FRIENDLY_SUMMARY",
        "CL_DEVICE_TYPE_DEFAULT",
        "CL_DEVICE_TYPE_CPU",
        "CL_DEVICE_TYPE_GPU",
        "CL_DEVICE_TYPE_ACCELERATOR",
        "CL_DEVICE_TYPE_CUSTOM",
        "CL_DEVICE_VENDOR_ID",
        "CL_DEVICE_MAX_COMPUTE_UNITS",
        "CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS",
        "CL_DEVICE_MAX_WORK_ITEM_SIZES",
        "CL_DEVICE_MAX_WORK_GROUP_SIZE",
        "CL_DEVICE_MAX_CLOCK_FREQUENCY",
        "CL_DEVICE_ADDRESS_BITS",
        "CL_DEVICE_MAX_MEM_ALLOC_SIZE",
        "CL_DEVICE_IMAGE_SUPPORT",
        "CL_DEVICE_IL_VERSION",
        "CL_DEVICE_MAX_PARAMETER_SIZE",
        "CL_DEVICE_MEM_BASE_ADDR_ALIGN",
        "CL_DEVICE_GLOBAL_MEM_CACHE_TYPE",
        "CL_DEVICE_GLOBAL_MEM_CACHE_TYPE_NONE",
        "CL_DEVICE_GLOBAL_MEM_CACHE_TYPE_READ_ONLY",
        "CL_DEVICE_GLOBAL_MEM_CACHE_TYPE_READ_WRITE",
        "CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE",
        "CL_DEVICE_GLOBAL_MEM_CACHE_SIZE",
        "CL_DEVICE_GLOBAL_MEM_SIZE",
        "CL_DEVICE_MAX_GLOBAL_VARIABLE_SIZE",
        "CL_DEVICE_GLOBAL_VARIABLE_PREFERRED_TOTAL_SIZE",
        "DEDICATED_LOCAL_MEMORY",
        "CL_DEVICE_LOCAL_MEM_SIZE",
        "CL_DEVICE_ERROR_CORRECTION_SUPPORT",
        "CL_DEVICE_PROFILING_TIMER_RESOLUTION",
        "CL_DEVICE_ENDIAN_LITTLE",
        "CL_DEVICE_AVAILABLE",
        "CL_DEVICE_COMPILER_AVAILABLE",
        "CL_DEVICE_LINKER_AVAILABLE",
        "CL_DEVICE_EXECUTION_CAPABILITIES",
        "CL_DEVICE_EXECUTION_CAPABILITIES_EXEC_KERNEL",
        "CL_DEVICE_EXECUTION_CAPABILITIES_EXEC_NATIVE_KERNEL",
        "CL_DEVICE_QUEUE_ON_HOST_PROPERTIES",
        "CL_DEVICE_QUEUE_ON_HOST_PROPERTIES_OUT_OF_ORDER_EXEC",
        "CL_DEVICE_QUEUE_ON_HOST_PROPERTIES_PROFILING",
        "CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES",
        "CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES_OUT_OF_ORDER_EXEC",
        "CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES_PROFILING",
        "CL_DEVICE_QUEUE_ON_DEVICE_PREFERRED_SIZE",
        "CL_DEVICE_QUEUE_ON_DEVICE_MAX_SIZE",
        "CL_DEVICE_MAX_ON_DEVICE_QUEUES",
        "CL_DEVICE_MAX_ON_DEVICE_EVENTS",
        "CL_DEVICE_NAME",
        "CL_DEVICE_VENDOR",
        "CL_DRIVER_VERSION",
        "CL_DEVICE_PROFILE_FULL",
        "CL_DEVICE_PROFILE_EMBEDDED",
        "CL_DEVICE_VERSION",
        "CL_DEVICE_OPENCL_C_VERSION",
        "CL_DEVICE_PRINTF_BUFFER_SIZE",
        "CL_DEVICE_PREFERRED_INTEROP_USER_SYNC",
        "CL_DEVICE_PREFERRED_PLATFORM_ATOMIC_ALIGNMENT",
        "CL_DEVICE_PREFERRED_GLOBAL_ATOMIC_ALIGNMENT",
        "CL_DEVICE_PREFERRED_LOCAL_ATOMIC_ALIGNMENT",
        "CL_DEVICE_MAX_NUM_SUB_GROUPS",
        "CL_DEVICE_SUB_GROUP_INDEPENDENT_FORWARD_PROGRESS",
        "CL_DEVICE_SVM_CAPABILITIES",
        "CL_DEVICE_SVM_CAPABILITIES_COARSE_GRAIN_BUFFER",
        "CL_DEVICE_SVM_CAPABILITIES_FINE_GRAIN_BUFFER",
        "CL_DEVICE_SVM_CAPABILITIES_FINE_GRAIN_SYSTEM",
        "CL_DEVICE_SVM_CAPABILITIES_ATOMICS",
        "CL_DEVICE_SINGLE_FP_CONFIG",
        "CL_DEVICE_SINGLE_FP_CONFIG_DENORM",
        "CL_DEVICE_SINGLE_FP_CONFIG_INF_NAN",
        "CL_DEVICE_SINGLE_FP_CONFIG_ROUND_TO_NEAREST",
        "CL_DEVICE_SINGLE_FP_CONFIG_ROUND_TO_ZERO",
        "CL_DEVICE_SINGLE_FP_CONFIG_ROUND_TO_INF",
        "CL_DEVICE_SINGLE_FP_CONFIG_FMA",
        "CL_DEVICE_SINGLE_FP_CONFIG_CORRECTLY_ROUNDED_DIVIDE_SQRT",
        "CL_DEVICE_SINGLE_FP_CONFIG_SOFTWARE_EMULATED",
        "CL_DEVICE_DOUBLE_FP_CONFIG",
        "CL_DEVICE_DOUBLE_FP_CONFIG_DENORM",
        "CL_DEVICE_DOUBLE_FP_CONFIG_INF_NAN",
        "CL_DEVICE_DOUBLE_FP_CONFIG_ROUND_TO_NEAREST",
        "CL_DEVICE_DOUBLE_FP_CONFIG_ROUND_TO_ZERO",
        "CL_DEVICE_DOUBLE_FP_CONFIG_ROUND_TO_INF",
        "CL_DEVICE_DOUBLE_FP_CONFIG_FMA",
        "CL_DEVICE_DOUBLE_FP_CONFIG_SOFTWARE_EMULATED",
        "CL_DEVICE_MAX_PIPE_ARGS",
        "CL_DEVICE_PIPE_MAX_ACTIVE_RESERVATIONS",
        "CL_DEVICE_PIPE_MAX_PACKET_SIZE",
        "CL_DEVICE_MAX_READ_IMAGE_ARGS",
        "CL_DEVICE_MAX_WRITE_IMAGE_ARGS",
        "CL_DEVICE_MAX_READ_WRITE_IMAGE_ARGS",
        "CL_DEVICE_IMAGE2D_MAX_WIDTH",
        "CL_DEVICE_IMAGE2D_MAX_HEIGHT",
        "CL_DEVICE_IMAGE3D_MAX_WIDTH",
        "CL_DEVICE_IMAGE3D_MAX_HEIGHT",
        "CL_DEVICE_IMAGE3D_MAX_DEPTH",
        "CL_DEVICE_IMAGE_MAX_BUFFER_SIZE",
        "CL_DEVICE_IMAGE_MAX_ARRAY_SIZE",
        "CL_DEVICE_MAX_SAMPLERS",
        "CL_DEVICE_IMAGE_PITCH_ALIGNMENT",
        "CL_DEVICE_IMAGE_BASE_ADDRESS_ALIGNMENT",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_CHAR",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_SHORT",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_INT",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_LONG",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_FLOAT",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_DOUBLE",
        "CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_CHAR",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_SHORT",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_INT",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_LONG",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_FLOAT",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_DOUBLE",
        "CL_DEVICE_NATIVE_VECTOR_WIDTH_HALF",
        "CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE",
        "CL_DEVICE_MAX_CONSTANT_ARGS",
        "CL_DEVICE_EXTENSIONS",
        "CL_DEVICE_BUILT_IN_KERNELS",
        "CL_DEVICE_HOST_UNIFIED_MEMORY",
        "CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE",
    };
    // Stops the test if this list no longer has 125 names. A dropped or doubled line here then
    // shows up as a count error before any element-by-element comparison runs.
    ASSERT_EQ(names.size(), 125u);
    // The table must match the list element for element, so a new device field must be added here
    // at its position.
    EXPECT_EQ(field_names(device_property_entries()), names);
}

// Covers the device texts that follow no shared pattern, each given in full. The patterned
// floating-point and vector-width texts have their own tests.
TEST(PropertyDictionaryTest, DeviceTextsGivenOneByOne) {
    // Spelling is part of the expected value. Each friendly name and description must match the
    // dictionary exactly, so a wording change there needs the same change here.
    expect_texts(
        device_property_dictionary(),
        {
            {"ROOT", "Root property.",
             "The root property of a device, simply provided as the main root element."},
            {"OPENCL", "OpenCL root property.", "The root property of all OpenCL properties."},
            {"NAME", "Device name", "A friendly name for the device."},
            {"OBJECT_ID", "Object Identifier", "A unique identifier for the TALVO object."},
            {"FRIENDLY_SHORT_DESCRIPTION", "Friendly Description",
             "A friendly short description of the device."},
            {"FRIENDLY_SUMMARY", "Friendly Summary", "A friendly short summary of the device."},
            {"CL_DEVICE_TYPE_DEFAULT", "Default Device",
             "The default OpenCL device in the system."},
            {"CL_DEVICE_TYPE_CPU", "Device Type CPU", "The OpenCL device is a CPU type."},
            {"CL_DEVICE_TYPE_GPU", "Device Type GPU", "The OpenCL device is a GPU type."},
            {"CL_DEVICE_TYPE_ACCELERATOR", "Device Type Accelerator",
             "The OpenCL device is a Accelerator type."},
            {"CL_DEVICE_TYPE_CUSTOM", "Device Type CUSTOM", "The OpenCL device is a custom type."},
            {"CL_DEVICE_IMAGE_SUPPORT", "Image Support", "True if the devices supports images"},
            {"CL_DEVICE_GLOBAL_MEM_CACHE_TYPE", "The type of the global memory cache",
             "The type of the global memory cache"},
            {"DEDICATED_LOCAL_MEMORY", "Dedicated local memory",
             "True if the device had dedicated local memory storage."},
            {"CL_DEVICE_COMPILER_AVAILABLE", "OpenCL Compiler available",
             "False if the OpenCL implementation does not have a compiler available to compile "
             "program source (OpenCL C)"},
            {"CL_DEVICE_EXECUTION_CAPABILITIES",
             "The capability of the device to execute OpenCL kernels",
             "The capability of the device to execute OpenCL kernels"},
            {"CL_DEVICE_QUEUE_ON_HOST_PROPERTIES", "Host command-queue properties",
             "Host command-queue properties"},
            {"CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES", "Device command-queue properties",
             "Device command-queue properties"},
            {"CL_DEVICE_QUEUE_ON_DEVICE_MAX_SIZE", "Maxium devices command queue size",
             "The maximum size of the device command-queue in bytes."},
            {"CL_DEVICE_NAME", "Device name", "Device name string."},
            {"CL_DEVICE_PREFERRED_INTEROP_USER_SYNC", "Preferred interop user syncronization",
             "True if the device preference is for the user to be responsible for synchronization "
             "when sharing memory objects between OpenCL and other APIs, false if the "
             "device/implementation has a performant path for performing synchronization of memory "
             "object shared between OpenCL and other APIs."},
            {"CL_DEVICE_PREFERRED_PLATFORM_ATOMIC_ALIGNMENT", "Preferred SVM atomic alignment",
             "The preferred alignment in bytes for OpenCL 2.0 fine-grained SVM atomic types. This "
             "query can return 0 which indicates that the preferred alignment is aligned to the "
             "natural size of the type."},
            {"CL_DEVICE_SUB_GROUP_INDEPENDENT_FORWARD_PROGRESS",
             "Sub-group independant forward progress",
             "True if this device supports independent forward progress of sub-groups"},
            {"CL_DEVICE_SVM_CAPABILITIES", "SVM capabilities",
             "Describes the various shared virtual memory (a.k.a. SVM) memory allocation types the "
             "device supports."},
            {"CL_DEVICE_SVM_CAPABILITIES_FINE_GRAIN_SYSTEM", "Fine grained system SVM",
             "True if the device supports sharing the host\xE2\x80\x99s entire virtual memory "
             "including memory allocated using malloc. Memory consistency is guaranteed at "
             "synchronization points."},
            {"CL_DEVICE_SINGLE_FP_CONFIG", "Single precision fp config",
             "Describes single precision floating-point capability of the device."},
            {"CL_DEVICE_DOUBLE_FP_CONFIG", "Double precision fp config",
             "Describes double precision floating-point capability of the device."},
            {"CL_DEVICE_PIPE_MAX_ACTIVE_RESERVATIONS", "Maximum active pipe reserevations",
             "The maximum number of reservations that can be active for a pipe per work-item in a "
             "kernel. A work-group reservation is counted as one reservation per work-item."},
            {"CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE", "Size of largest OpenCL builtin type",
             "The size in bytes of the largest OpenCL builtin data type"},
        });
}

// The floating-point flag fields share texts between the single- and double-precision sets, so one
// row of texts per flag is joined to both prefixes.
TEST(PropertyDictionaryTest, FloatingPointMembersShareTheirTexts) {
    // Each field_name here is only a suffix. For example, "_DENORM" becomes
    // "CL_DEVICE_SINGLE_FP_CONFIG_DENORM" and "CL_DEVICE_DOUBLE_FP_CONFIG_DENORM".
    const std::vector<given_texts> members = {
        {"_DENORM", "Denormals", "True if denormals are supported"},
        {"_INF_NAN", "Inf/NaN Support", "True if Inf and quiet NaN is supported"},
        {"_ROUND_TO_NEAREST", "Round to nearest",
         "True if round to nearest even rounding mode is supported in hardware"},
        {"_ROUND_TO_ZERO", "Round to zero",
         "True if round to zero rounding mode is supported in hardware"},
        {"_ROUND_TO_INF", "Round to infinity",
         "True if round to Inf rounding mode is supported in hardware"},
        {"_FMA", "Fused multiply-add", "True if IEEE754-2008 fused multiply-add is supported."},
        {"_CORRECTLY_ROUNDED_DIVIDE_SQRT", "Correctly rounded division/square root",
         "True if divide and sqrt are correctly rounded as defined by the IEEE754 specification."},
        {"_SOFTWARE_EMULATED", "Software float",
         "True if basic floating-point operations (such as addition, subtraction, multiplication) "
         "are implemented in software."},
    };
    std::vector<given_texts> entries;
    for (const given_texts& member : members) {
        entries.push_back({"CL_DEVICE_SINGLE_FP_CONFIG" + member.field_name, member.friendly_name,
                           member.description});
        // The double-precision set has no correctly-rounded divide/sqrt member. This matches the
        // device field list above, where that name appears only under SINGLE.
        if (member.field_name != "_CORRECTLY_ROUNDED_DIVIDE_SQRT") {
            entries.push_back({"CL_DEVICE_DOUBLE_FP_CONFIG" + member.field_name,
                               member.friendly_name, member.description});
        }
    }
    // Eight single-precision rows plus seven double-precision ones (every member but the skipped
    // one) give 15. The assert guards the loop's skip.
    ASSERT_EQ(entries.size(), 15u);
    expect_texts(device_property_dictionary(), entries);
    // The skipped name must be absent from the device dictionary as well, so the text
    // lookup_message gets for it must differ from "no exception".
    EXPECT_NE(lookup_message(device_property_dictionary(),
                             "CL_DEVICE_DOUBLE_FP_CONFIG_CORRECTLY_ROUNDED_DIVIDE_SQRT"),
              "no exception");
}

// Vector-width texts are built from a fixed prefix, a per-type title and an optional tail. The
// preferred and native fields use different titles and tails only for HALF.
TEST(PropertyDictionaryTest, VectorWidthTextsFollowTheirRule) {
    const struct {
        const char* suffix;
        const char* preferred_title;
        const char* native_title;
        // Tails begin with a space so that joining them leaves one space after the sentence, as in
        // "Preferred vector width. 0 if double is not supported.". An empty tail leaves just
        // "Preferred vector width.".
        const char* preferred_tail;
        const char* native_tail;
    } widths[] = {
        {"CHAR", "char/int8", "char/int8", "", ""},
        {"SHORT", "short/int16", "short/int16", "", ""},
        {"INT", "int/int32", "int/int32", "", ""},
        {"LONG", "long/int64", "long/int64", "", ""},
        {"FLOAT", "float", "float", "", ""},
        {"DOUBLE", "double", "double", " 0 if double is not supported.",
         " 0 if double is not supported."},
        {"HALF", "half float", "half", " 0 if half is not supported.",
         " 0 if half float is not supported."},
    };
    std::vector<given_texts> entries;
    for (const auto& width : widths) {
        // For HALF this gives "Preferred Vector Width of half float" with the description
        // "Preferred vector width. 0 if half is not supported.".
        entries.push_back({std::string("CL_DEVICE_PREFERRED_VECTOR_WIDTH_") + width.suffix,
                           std::string("Preferred Vector Width of ") + width.preferred_title,
                           std::string("Preferred vector width.") + width.preferred_tail});
        // For HALF the native field reads "Native Vector Width of half" with "The native ISA
        // vector width. 0 if half float is not supported.", so the wording of title and tail is
        // swapped relative to the preferred field.
        entries.push_back({std::string("CL_DEVICE_NATIVE_VECTOR_WIDTH_") + width.suffix,
                           std::string("Native Vector Width of ") + width.native_title,
                           std::string("The native ISA vector width.") + width.native_tail});
    }
    // Seven types times two fields give 14 lookups.
    expect_texts(device_property_dictionary(), entries);
}

// Every device entry but one must have a non-empty friendly name and description made only of
// printable ASCII. That rules out line breaks, tabs and any byte above 0x7E.
TEST(PropertyDictionaryTest, OtherDeviceTextsAreShortAscii) {
    for (const property_dictionary_entry& entry : device_property_entries()) {
        // This entry's description holds bytes outside printable ASCII (it is given in full in the
        // texts test above), so it is left out of the check.
        if (entry.field_name == "CL_DEVICE_SVM_CAPABILITIES_FINE_GRAIN_SYSTEM") {
            continue;
        }
        // Both texts go through one loop body, so friendly_name and description must both convert
        // to std::string_view.
        for (std::string_view text : {entry.friendly_name, entry.description}) {
            EXPECT_FALSE(text.empty()) << entry.field_name;
            for (char c : text) {
                // Any char below space or above tilde fails, including a newline. Where char is
                // signed, a byte of 0x80 or more reads as negative and fails the first bound.
                EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << entry.field_name;
            }
        }
    }
}

// Lookups are exact and belong to one dictionary. A name from another dictionary, a different case
// or an empty name all fail in both friendly_name and description, with the same quoted message.
TEST(PropertyDictionaryTest, LookupsMatchNamesExactly) {
    // "KERNEL_NAME" exists only for kernels, "NAME" only for devices and "USER_LABEL" only for
    // programs. "root" differs from "ROOT" only in case.
    const struct {
        const property_dictionary& dictionary;
        const char* name;
        const char* message;
    } failures[] = {
        {device_property_dictionary(), "KERNEL_NAME",
         "Could not find the fieldname \"KERNEL_NAME\" in the property dictionary."},
        {kernel_property_dictionary(), "root",
         "Could not find the fieldname \"root\" in the property dictionary."},
        {program_property_dictionary(), "",
         "Could not find the fieldname \"\" in the property dictionary."},
        {kernel_property_dictionary(), "NAME",
         "Could not find the fieldname \"NAME\" in the property dictionary."},
        {device_property_dictionary(), "USER_LABEL",
         "Could not find the fieldname \"USER_LABEL\" in the property dictionary."},
    };
    for (const auto& failure : failures) {
        // The empty name still yields a message with an empty pair of quotes, so the name is
        // embedded exactly as given.
        EXPECT_EQ(lookup_message(failure.dictionary, failure.name), failure.message);
        // description must fail with the very same message as friendly_name for each name.
        EXPECT_EQ(
            message_of<std::logic_error>([&] { failure.dictionary.description(failure.name); }),
            failure.message);
    }
    // A device-only name still resolves in the device dictionary, so the failures above come from
    // the names and not from a dictionary that cannot answer.
    EXPECT_EQ(device_property_dictionary().friendly_name("CL_DEVICE_IL_VERSION"),
              "Intermediate language versions");
}

// insert refuses a second entry for an existing field name with a std::logic_error and leaves the
// first entry's texts in place.
TEST(PropertyDictionaryTest, SecondInsertKeepsTheFirstTexts) {
    // Built locally, so inserting into it leaves the three shared dictionaries untouched.
    property_dictionary dictionary;
    dictionary.insert("A", "First", "First text.");
    EXPECT_EQ(
        message_of<std::logic_error>([&] { dictionary.insert("A", "Second", "Second text."); }),
        "Inserting a duplicate entry for the fieldname \"A\" into the property dictionary.");
    // Both texts still read back as the first insert's, so the duplicate check runs before
    // anything is overwritten.
    EXPECT_EQ(dictionary.friendly_name("A"), "First");
    EXPECT_EQ(dictionary.description("A"), "First text.");
}

// Each test runs in a process of its own, so this is the device dictionary's first use.
TEST(PropertyDictionaryTest, EightFirstCallersShareOneBuild) {
    // There is one slot per thread, and each thread writes only its own index, so no two threads
    // touch the same element. The joins below finish all writes before any slot is read.
    std::vector<const property_dictionary*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // i is captured by value so each thread keeps its own index after the loop moves on. seen
        // is captured by reference and outlives the threads because of the joins.
        threads.emplace_back([&seen, i] { seen[i] = &device_property_dictionary(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Collapsing the eight addresses into a set leaves one element only when every caller got the
    // same dictionary object.
    EXPECT_EQ(std::set<const property_dictionary*>(seen.begin(), seen.end()).size(), 1u);
    // The shared object must also be complete: each device entry's friendly name, read through it,
    // must match the entry table.
    for (const property_dictionary_entry& entry : device_property_entries()) {
        // The field name is converted to std::string for the lookup.
        EXPECT_EQ(seen[0]->friendly_name(std::string(entry.field_name)), entry.friendly_name);
    }
}

}  // namespace
}  // namespace norvel::talvo::library
