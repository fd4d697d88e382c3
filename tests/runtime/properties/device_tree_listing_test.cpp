// The device tree's listed children of every OpenCL version, without a device: the lists, their
// order and sizes, and the nodes each version walks to.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "properties/device_tree.h"
#include "properties/property_dictionaries.h"

namespace norvel::talvo::library {
namespace {

using names = std::vector<std::string>;

// Paths shared by the tests. Versions are indexes 0 to 5, which device_friendly_text shows as
// OpenCL 1.0 up to 2.2.
const property_path root{"ROOT"};
const property_path opencl{"ROOT", "OPENCL"};

// Builds the path of a direct child of ROOT/OPENCL.
property_path below_opencl(const std::string& name) {
    return {"ROOT", "OPENCL", name};
}

// Every node reached by listing children from ROOT down, ROOT included.
std::vector<property_path> walk(int version) {
    std::vector<property_path> reached{root};
    for (std::size_t i = 0; i < reached.size(); ++i) {
        for (const std::string& name : device_tree_child_names(version, reached[i])) {
            // The child path is a copy, taken before push_back, which may reallocate the vector.
            property_path child = reached[i];
            child.push_back(name);
            reached.push_back(child);
        }
    }
    return reached;
}

// The five children of ROOT are the same in all six versions and always come in this order.
TEST(DeviceTreeListingTest, RootListsItsFiveChildrenInEveryVersion) {
    for (int version = 0; version < 6; ++version) {
        EXPECT_EQ(device_tree_child_names(version, root),
                  (names{"FRIENDLY_SHORT_DESCRIPTION", "FRIENDLY_SUMMARY", "NAME", "OBJECT_ID",
                         "OPENCL"}))
            << version;
    }
}

// Versions 4 and 5, OpenCL 2.1 and 2.2, list the same 72 names below OPENCL in this order.
TEST(DeviceTreeListingTest, OpenClListOfTwoTwoIsTheFullListInOrder) {
    const names expected{"CL_DEVICE_TYPE_DEFAULT",
                         "CL_DEVICE_TYPE_CPU",
                         "CL_DEVICE_TYPE_GPU",
                         "CL_DEVICE_TYPE_ACCELERATOR",
                         "CL_DEVICE_TYPE_CUSTOM",
                         "CL_DEVICE_VENDOR_ID",
                         "CL_DEVICE_MAX_COMPUTE_UNITS",
                         "CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS",
                         "CL_DEVICE_MAX_WORK_GROUP_SIZE",
                         "CL_DEVICE_MAX_WORK_ITEM_SIZES",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_CHAR",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_SHORT",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_INT",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_LONG",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_FLOAT",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_DOUBLE",
                         "CL_DEVICE_MAX_CLOCK_FREQUENCY",
                         "CL_DEVICE_ADDRESS_BITS",
                         "CL_DEVICE_MAX_MEM_ALLOC_SIZE",
                         "CL_DEVICE_IMAGE_SUPPORT",
                         "CL_DEVICE_MAX_PARAMETER_SIZE",
                         "CL_DEVICE_MAX_SAMPLERS",
                         "CL_DEVICE_MEM_BASE_ADDR_ALIGN",
                         "CL_DEVICE_SINGLE_FP_CONFIG",
                         "CL_DEVICE_GLOBAL_MEM_CACHE_TYPE",
                         "CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE",
                         "CL_DEVICE_GLOBAL_MEM_CACHE_SIZE",
                         "CL_DEVICE_GLOBAL_MEM_SIZE",
                         "CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE",
                         "CL_DEVICE_MAX_CONSTANT_ARGS",
                         "CL_DEVICE_LOCAL_MEM_SIZE",
                         "CL_DEVICE_ERROR_CORRECTION_SUPPORT",
                         "CL_DEVICE_PROFILING_TIMER_RESOLUTION",
                         "CL_DEVICE_ENDIAN_LITTLE",
                         "CL_DEVICE_AVAILABLE",
                         "CL_DEVICE_COMPILER_AVAILABLE",
                         "CL_DEVICE_EXECUTION_CAPABILITIES",
                         "CL_DEVICE_QUEUE_ON_HOST_PROPERTIES",
                         "CL_DEVICE_NAME",
                         "CL_DEVICE_VENDOR",
                         "CL_DRIVER_VERSION",
                         "CL_DEVICE_PROFILE_FULL",
                         "CL_DEVICE_PROFILE_EMBEDDED",
                         "CL_DEVICE_VERSION",
                         "CL_DEVICE_EXTENSIONS",
                         "CL_DEVICE_DOUBLE_FP_CONFIG",
                         "CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_CHAR",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_SHORT",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_INT",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_LONG",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_FLOAT",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_DOUBLE",
                         "CL_DEVICE_NATIVE_VECTOR_WIDTH_HALF",
                         "CL_DEVICE_OPENCL_C_VERSION",
                         "CL_DEVICE_LINKER_AVAILABLE",
                         "CL_DEVICE_BUILT_IN_KERNELS",
                         "CL_DEVICE_PREFERRED_INTEROP_USER_SYNC",
                         "CL_DEVICE_PRINTF_BUFFER_SIZE",
                         "CL_DEVICE_MAX_GLOBAL_VARIABLE_SIZE",
                         "CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES",
                         "CL_DEVICE_SVM_CAPABILITIES",
                         "CL_DEVICE_GLOBAL_VARIABLE_PREFERRED_TOTAL_SIZE",
                         "CL_DEVICE_MAX_PIPE_ARGS",
                         "CL_DEVICE_PIPE_MAX_ACTIVE_RESERVATIONS",
                         "CL_DEVICE_PIPE_MAX_PACKET_SIZE",
                         "CL_DEVICE_PREFERRED_PLATFORM_ATOMIC_ALIGNMENT",
                         "CL_DEVICE_PREFERRED_GLOBAL_ATOMIC_ALIGNMENT",
                         "CL_DEVICE_PREFERRED_LOCAL_ATOMIC_ALIGNMENT",
                         "CL_DEVICE_IL_VERSION",
                         "CL_DEVICE_MAX_NUM_SUB_GROUPS",
                         "CL_DEVICE_SUB_GROUP_INDEPENDENT_FORWARD_PROGRESS"};
    EXPECT_EQ(device_tree_child_names(5, opencl), expected);
    EXPECT_EQ(device_tree_child_names(4, opencl), expected);
}

// Sizes per version, 1.0 to 2.2, of the lists below ROOT/OPENCL and of the whole walk.
TEST(DeviceTreeListingTest, EveryVersionListsAndWalksItsNumberOfNodes) {
    // One path and the size its list must have in each version, index 0 to 5.
    struct sizes {
        std::string path;
        std::vector<std::size_t> per_version;
    };
    // A 0 means the path lists no children in that version.
    const std::vector<sizes> cases{
        {"OPENCL", {45, 56, 60, 69, 72, 72}},
        {"CL_DEVICE_IMAGE_SUPPORT", {7, 7, 9, 11, 11, 11}},
        {"CL_DEVICE_SINGLE_FP_CONFIG", {6, 7, 8, 8, 8, 8}},
        {"CL_DEVICE_DOUBLE_FP_CONFIG", {6, 7, 7, 7, 7, 7}},
        {"CL_DEVICE_GLOBAL_MEM_CACHE_TYPE", {3, 3, 3, 3, 3, 3}},
        {"CL_DEVICE_EXECUTION_CAPABILITIES", {2, 2, 2, 2, 2, 2}},
        {"CL_DEVICE_QUEUE_ON_HOST_PROPERTIES", {2, 2, 2, 2, 2, 2}},
        {"CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES", {0, 0, 0, 6, 6, 6}},
        {"CL_DEVICE_SVM_CAPABILITIES", {0, 0, 0, 4, 4, 4}},
    };
    for (int version = 0; version < 6; ++version) {
        for (const sizes& c : cases) {
            // OPENCL itself is the one row whose path is not below ROOT/OPENCL.
            const property_path path = c.path == "OPENCL" ? opencl : below_opencl(c.path);
            EXPECT_EQ(device_tree_child_names(version, path).size(), c.per_version[version])
                << c.path << " in version " << version;
        }
        // The walk counts add up from the rows above. Version 5 gives 1 + 5 + 72 + 11 + 8 + 7 + 3
        // + 2 + 2 + 6 + 4 = 121, so no other node in the tree lists children.
        const std::vector<std::size_t> walked{77, 90, 97, 118, 121, 121};
        EXPECT_EQ(walk(version).size(), walked[version]) << version;
    }
}

// Names that later versions drop sit at the end of a list. Version 1 ends with HOST_UNIFIED_MEMORY
// and then MIN_DATA_TYPE_ALIGN_SIZE, version 2 keeps only the first of those as its last name, and
// version 0 ends with DOUBLE_FP_CONFIG.
TEST(DeviceTreeListingTest, NodesThatLaterVersionsDropComeLast) {
    const names one_one = device_tree_child_names(1, opencl);
    // Guards the index size - 2 below, which would wrap on a list shorter than two.
    ASSERT_GE(one_one.size(), 2u);
    EXPECT_EQ(one_one[one_one.size() - 2], "CL_DEVICE_HOST_UNIFIED_MEMORY");
    EXPECT_EQ(one_one.back(), "CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE");
    EXPECT_EQ(device_tree_child_names(2, opencl).back(), "CL_DEVICE_HOST_UNIFIED_MEMORY");
    EXPECT_EQ(device_tree_child_names(0, opencl).back(), "CL_DEVICE_DOUBLE_FP_CONFIG");
    EXPECT_EQ(device_tree_child_names(0, below_opencl("CL_DEVICE_IMAGE_SUPPORT")),
              (names{"CL_DEVICE_MAX_READ_IMAGE_ARGS", "CL_DEVICE_IMAGE2D_MAX_WIDTH",
                     "CL_DEVICE_IMAGE2D_MAX_HEIGHT", "CL_DEVICE_IMAGE3D_MAX_WIDTH",
                     "CL_DEVICE_IMAGE3D_MAX_HEIGHT", "CL_DEVICE_IMAGE3D_MAX_DEPTH",
                     "CL_DEVICE_MAX_WRITE_IMAGE_ARGS"}));
    // Version 2's longer image list still ends with the last name of version 0's list.
    EXPECT_EQ(device_tree_child_names(2, below_opencl("CL_DEVICE_IMAGE_SUPPORT")).back(),
              "CL_DEVICE_MAX_WRITE_IMAGE_ARGS");
    EXPECT_EQ(device_tree_child_names(1, below_opencl("CL_DEVICE_SINGLE_FP_CONFIG")).back(),
              "CL_DEVICE_SINGLE_FP_CONFIG_SOFTWARE_EMULATED");
    EXPECT_EQ(device_tree_child_names(3, below_opencl("CL_DEVICE_QUEUE_ON_HOST_PROPERTIES")),
              (names{"CL_DEVICE_QUEUE_ON_HOST_PROPERTIES_OUT_OF_ORDER_EXEC",
                     "CL_DEVICE_QUEUE_ON_HOST_PROPERTIES_PROFILING"}));
}

// Names match exactly and by position, so each of these lists nothing: lower case, a trailing
// space, a leaf put directly under ROOT, a leaf, a path past a leaf, DEDICATED_LOCAL_MEMORY below
// OPENCL, and OPENCL without ROOT.
TEST(DeviceTreeListingTest, PathsWithoutChildrenListNothing) {
    const std::vector<property_path> paths{
        {},
        {"root"},
        {"ROOT "},
        {"ROOT", "CL_DEVICE_NAME"},
        {"ROOT", "OPENCL", "CL_DEVICE_NAME"},
        {"ROOT", "OPENCL", "CL_DEVICE_NAME", "EXTRA"},
        {"ROOT", "OPENCL", "DEDICATED_LOCAL_MEMORY"},
        {"OPENCL"},
    };
    for (int version = 0; version < 6; ++version) {
        for (const property_path& path : paths) {
            // path.size() labels which path failed, since the path itself does not print.
            EXPECT_TRUE(device_tree_child_names(version, path).empty()) << path.size();
        }
    }
}

// No version lists DEDICATED_LOCAL_MEMORY as a child, so the walk never reaches it.
TEST(DeviceTreeListingTest, DedicatedLocalMemoryIsNeverWalked) {
    for (int version = 0; version < 6; ++version) {
        for (const property_path& path : walk(version)) {
            EXPECT_NE(path.back(), "DEDICATED_LOCAL_MEMORY");
        }
    }
}

// The listing and the dictionary must agree: every name the walk reaches is looked up for its
// friendly name without a throw.
TEST(DeviceTreeListingTest, EveryWalkedNameHasDictionaryTexts) {
    for (int version = 0; version < 6; ++version) {
        for (const property_path& path : walk(version)) {
            EXPECT_NO_THROW(device_property_dictionary().friendly_name(path.back())) << path.back();
        }
    }
}

// The text is the version's OpenCL label followed by the name as given, even when the name is
// empty.
TEST(DeviceTreeListingTest, FriendlyTextIsTheVersionPrefixAndTheName) {
    EXPECT_EQ(device_friendly_text(0, "pthread"), "OpenCL 1.0 device named: pthread");
    EXPECT_EQ(device_friendly_text(3, ""), "OpenCL 2.0 device named: ");
    EXPECT_EQ(device_friendly_text(5, "x"), "OpenCL 2.2 device named: x");
}

}  // namespace
}  // namespace norvel::talvo::library
