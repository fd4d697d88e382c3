// The kernel trees of every OpenCL version on PoCL, presented by the OpenCL test layer, over
// stand-in kernel objects: the nodes of each version in order with the dictionary's texts, the
// work-group sizes and attributes of kernels with and without them, the global size by the
// device's address bits, and paths the tree does not know.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "opencl_layer_child.h"
#include "opencl_versions.h"
#include "properties/property_dictionaries.h"
#include "stand_in_program.h"
#include "thrown.h"
#include "tree_test_kernels.h"
#include "tree_walk.h"

namespace norvel::talvo::library {
namespace {

namespace test = norvel::test;

// Checks, for each OpenCL version, the property tree that kernel_owner builds over the three
// kernels of tree_test_source. It checks the node order the version allows, the dictionary's texts
// and the value type on every walked line, and the values of the plain, fixed and hinted kernels.
// It also checks that unknown paths answer empty, and how MAX_GLOBAL_WORK_SIZE depends on the
// device's address bits, the device type and the builtin flag. Every test runs its OpenCL calls
// inside a test::layer_child, collects failures in child_checks, and reports them through the
// child's exit status. The constants are walked MAX_GLOBAL_WORK_SIZE values: three per-dimension
// numbers joined by '|'.
const std::string all_ones_64 = "18446744073709551615|18446744073709551615|18446744073709551615";
// The 32-bit form, expected only when the layer answers 32 for CL_DEVICE_ADDRESS_BITS.
const std::string all_ones_32 = "4294967295|4294967295|4294967295";

// Typed fixture in which Version supplies the owner, device and context types, the API set to
// present, and an index. The tests treat the index as the position in all_versions: 0 is 1.0, 1 is
// 1.1, 2 is 1.2 and so on.
template <typename Version>
class KernelTreeTest : public ::testing::Test {
protected:
    using kernel_owner = typename Version::kernel_owner;

    // Runs the body in a child presenting PoCL at the version, with the test program built and
    // a stand-in for each of its three kernels.
    void run(const std::function<
             void(child_checks&, std::map<std::string, std::shared_ptr<kernel_owner>>&)>& body) {
        // The presented set is configured on child_ before child_.run, so it is already in place
        // when the lambda makes its first OpenCL call.
        child_.config().present_all(Version::presented);
        // The lambda's return value becomes the child's exit status, and result.output carries
        // whatever the child printed, including failed checks.
        const test::child_result result = child_.run([&] {
            child_checks checks;
            const auto devices = Version::devices();
            auto context = Version::create_context(devices);
            auto program = context.create_program_from_source(tree_test_source);
            program.build(devices, "", nullptr, nullptr);
            std::map<std::string, std::shared_ptr<kernel_owner>> kernels;
            // The names must match kernels in tree_test_source. The false third argument is the
            // builtin flag, which the last test turns on to change MAX_GLOBAL_WORK_SIZE.
            for (const char* name : {"plain", "fixed", "hinted"}) {
                kernels[name] = std::make_shared<kernel_owner>(program.create_kernel(name),
                                                               devices.front(), false);
            }
            // Turning an exception into a failed check keeps the message and still returns the
            // exit status of the checks already made.
            try {
                body(checks, kernels);
            } catch (const std::exception& error) {
                checks.expect(false, std::string("unexpected exception: ") + error.what());
            }
            return checks.exit_status();
        });
        // A nonzero status means at least one check failed in the child; the output shows which
        // ones.
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    test::layer_child child_;
};

using all_versions = ::testing::Types<opencl_1_0_objects, opencl_1_1_objects, opencl_1_2_objects,
                                      opencl_2_0_objects, opencl_2_1_objects, opencl_2_2_objects>;

using norvel::test::version_names;

// version_names gives each instantiation a readable name in test output.
TYPED_TEST_SUITE(KernelTreeTest, all_versions, version_names);

// The value field of the walked line of that name; "?" when there is none.
std::string walked_values(const std::vector<std::string>& lines, const std::string& name) {
    // Walked lines are tab-separated, with the node name in field 1 and the values in field 6.
    // Only the first line with that name counts. A matching line with fewer than seven fields
    // gives "-", which is distinct from "?" for a name that was not walked.
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() > 1 && fields[1] == name) {
            return fields.size() < 7 ? "-" : fields[6];
        }
    }
    return "?";
}

// Puts the separator only between words, so {"a","b"} with "," gives "a,b" and an empty list gives
// "". A leading empty word leaves text empty, so the next word gets no separator.
std::string joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// Walks the fixed kernel from ROOT and checks order, texts, types and values. It then checks the
// plain and hinted kernels at single paths.
TYPED_TEST(KernelTreeTest, WalkGivesTheVersionsNodesInOrderWithTheirValues) {
    using version = TypeParam;
    this->run([](child_checks& checks, auto& kernels) {
        // Depth-first order: the seven ROOT children, with the OPENCL children right after OPENCL.
        // The OPENCL children number two on 1.0, three on 1.1 and four from 1.2.
        std::vector<std::string> names{
            "ROOT",   "MAX_WORK_ITEM_DIMENSIONS", "MAX_WORK_GROUP_SIZE", "KERNEL_NAME",
            "OPENCL", "CL_KERNEL_NUM_ARGS"};
        // index 2 and above is OpenCL 1.2 and later.
        if (version::index >= 2) {
            names.push_back("CL_KERNEL_ATTRIBUTES");
        }
        names.push_back("CL_KERNEL_COMPILE_WORK_GROUP_SIZE");
        // index 1 and above is 1.1 and later; 1.0 has no preferred multiple.
        if (version::index >= 1) {
            names.push_back("CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE");
        }
        for (const char* name : {"OBJECT_ID", "REQUIRED_WORK_GROUP_SIZE", "MAX_GLOBAL_WORK_SIZE"}) {
            names.push_back(name);
        }

        const auto& fixed = kernels.at("fixed");
        std::vector<std::string> lines;
        // Depth 0 starts at ROOT; walk appends one line per node it reaches.
        walk(fixed->get_property({"ROOT"}), 0, lines);
        std::vector<std::string> walked;
        for (const std::string& line : lines) {
            const std::vector<std::string> fields = split(line, '\t');
            checks.expect(fields.size() >= 5, "a short line: " + line);
            // Ends the body early so that fields 2 to 4 are never indexed on a short line. The
            // failed check above already sets the exit status.
            if (fields.size() < 5) {
                return;
            }
            walked.push_back(fields[1]);
            const property_dictionary& dictionary = kernel_property_dictionary();
            checks.expect(fields[2] == dictionary.friendly_name(fields[1]) &&
                              fields[3] == dictionary.description(fields[1]),
                          fields[1] + " has other texts than the dictionary's");
            // ROOT and OPENCL are branches with no value, so their type field is "-". The two text
            // nodes are strings, and every other node is uint64_t.
            const bool value_less = fields[1] == "ROOT" || fields[1] == "OPENCL";
            const bool text = fields[1] == "KERNEL_NAME" || fields[1] == "CL_KERNEL_ATTRIBUTES";
            checks.expect(fields[4] == (value_less ? "-"
                                        : text     ? "string"
                                                   : "uint64_t"),
                          fields[1] + " is of type " + fields[4]);
        }
        // Comparing whole vectors checks both which nodes appear and their order.
        checks.expect(walked == names, "walked " + joined(walked, ","));

        checks.expect(walked_values(lines, "KERNEL_NAME") == "fixed", "the kernel's name");
        checks.expect(walked_values(lines, "CL_KERNEL_NUM_ARGS") == "1", "the argument count");
        checks.expect(walked_values(lines, "MAX_WORK_ITEM_DIMENSIONS") == "3", "the dimensions");
        // The fixed kernel's reqd_work_group_size(8, 4, 1) shows up both as the required size and
        // as OpenCL's compile size.
        checks.expect(walked_values(lines, "REQUIRED_WORK_GROUP_SIZE") == "8|4|1",
                      "required size " + walked_values(lines, "REQUIRED_WORK_GROUP_SIZE"));
        checks.expect(walked_values(lines, "CL_KERNEL_COMPILE_WORK_GROUP_SIZE") == "8|4|1",
                      "compile size " + walked_values(lines, "CL_KERNEL_COMPILE_WORK_GROUP_SIZE"));
        // With no address-bits answer configured, the walk gives the 64-bit form.
        checks.expect(walked_values(lines, "MAX_GLOBAL_WORK_SIZE") == all_ones_64,
                      "global size " + walked_values(lines, "MAX_GLOBAL_WORK_SIZE"));

        const auto& plain = kernels.at("plain");
        // A kernel without reqd_work_group_size answers three zeros at both paths. The second path
        // sits under OPENCL.
        for (const property_path& path :
             {property_path{"ROOT", "REQUIRED_WORK_GROUP_SIZE"},
              property_path{"ROOT", "OPENCL", "CL_KERNEL_COMPILE_WORK_GROUP_SIZE"}}) {
            const auto node = plain->get_property(path);
            checks.expect(node->num_elements() == 3 && element_string_at(*node, 0) == "0" &&
                              element_string_at(*node, 1) == "0" &&
                              element_string_at(*node, 2) == "0",
                          path.back() + " of a plain kernel is not (0, 0, 0)");
        }
        const property_path attributes{"ROOT", "OPENCL", "CL_KERNEL_ATTRIBUTES"};
        // A compile-time branch, so each instantiation checks only what its version has.
        if constexpr (version::index >= 2) {
            const auto none = plain->get_property(attributes);
            // has_data with zero elements means the node answered with no attributes. An unknown
            // path gives an empty node instead.
            checks.expect(none->has_data() && none->num_elements() == 0,
                          "a plain kernel has attributes");
            // One entry per attribute, however OpenCL spaces it.
            const auto one = fixed->get_property(attributes);
            // Only the prefix is compared, so however OpenCL spaces the rest of the attribute, the
            // entry still matches.
            checks.expect(one->num_elements() == 1 && element_string_at(*one, 0).starts_with(
                                                          "__attribute__((reqd_work_group_size(8,"),
                          "fixed's attributes: " + walked_values(lines, "CL_KERNEL_ATTRIBUTES"));
            // OpenCL writes the hint with blanks before its parentheses too.
            const auto two = kernels.at("hinted")->get_property(attributes);
            // Collects the entries in brackets so that a failure message shows how the text was
            // split.
            std::string entries;
            for (std::uint64_t i = 0; i < two->num_elements(); ++i) {
                entries += "[" + element_string_at(*two, i) + "]";
            }
            checks.expect(two->num_elements() == 2, "hinted's attributes: " + entries);
            for (std::uint64_t i = 0; i < two->num_elements(); ++i) {
                const std::string entry = element_string_at(*two, i);
                // Each entry must start with __attribute__ and end with "))", and must hold no
                // second __attribute__ (the search starts at 1). The != of the two npos tests
                // means exactly one of the two attribute names is present. For example,
                // "__attribute__ ((vec_type_hint (float4)))" passes.
                checks.expect(entry.starts_with("__attribute__") && entry.ends_with("))") &&
                                  entry.find("__attribute__", 1) == std::string::npos &&
                                  (entry.find("reqd_work_group_size") == std::string::npos) !=
                                      (entry.find("vec_type_hint") == std::string::npos),
                              "hinted's attributes: " + entries);
            }
        } else {
            // Before 1.2 the attributes node is empty rather than answering with no entries.
            checks.expect(fixed->get_property(attributes)->is_empty(), "attributes before 1.2");
        }
        if constexpr (version::index == 0) {
            checks.expect(fixed
                              ->get_property({"ROOT", "OPENCL",
                                              "CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE"})
                              ->is_empty(),
                          "a preferred multiple on 1.0");
        }

        // OBJECT_ID must read the same through get_property as through the walk, and must differ
        // between two kernels.
        const auto id = element_string_at(*fixed->get_property({"ROOT", "OBJECT_ID"}), 0);
        checks.expect(id == walked_values(lines, "OBJECT_ID"), "the identifier changed");
        checks.expect(id != element_string_at(*plain->get_property({"ROOT", "OBJECT_ID"}), 0),
                      "two kernels share an identifier");
    });
}

// Paths that are wrong in case, depth, position or element boundaries must give an empty node and
// no children.
TYPED_TEST(KernelTreeTest, PathsTheTreeDoesNotKnowGiveEmptyPropertiesAndNoChildren) {
    this->run([](child_checks& checks, auto& kernels) {
        const auto& kernel = kernels.at("plain");
        // In order: an empty path, a lowercase root, a leaf under ROOT instead of OPENCL, a
        // lowercase leaf, a child of a leaf, an element that holds '/', and OPENCL nested in
        // itself.
        const std::vector<property_path> unknown{
            {},
            {"root"},
            {"ROOT", "CL_KERNEL_NUM_ARGS"},
            {"ROOT", "OPENCL", "cl_kernel_num_args"},
            {"ROOT", "KERNEL_NAME", "X"},
            {"ROOT/OPENCL", "CL_KERNEL_NUM_ARGS"},
            {"ROOT", "OPENCL", "OPENCL"},
        };
        for (const property_path& path : unknown) {
            // Paths are described by their length in failure messages.
            const std::string what = "a path of " + std::to_string(path.size()) + " elements";
            checks.expect(kernel->get_property(path)->is_empty(), what + " answers");
            checks.expect(kernel->get_child_names(path).empty(), what + " has children");
        }
        checks.expect(kernel->get_child_names({"ROOT", "KERNEL_NAME"}).empty(),
                      "a leaf's children");
        // ROOT has seven children in every version; only the OPENCL branch varies.
        checks.expect(kernel->get_child_names({"ROOT"}).size() == 7, "ROOT has other than seven");
    });
}

// The global size of a kernel that is not builtin follows the device's address bits.
TYPED_TEST(KernelTreeTest, GlobalSizeFollowsTheAddressBitsTheDeviceAnswers) {
    using version = TypeParam;
    // 32 is a width the tree accepts and 16 is one it rejects.
    for (const cl_uint bits : {32U, 16U}) {
        test::layer_child child;
        // answer_value makes the layer answer the given CL_DEVICE_ADDRESS_BITS for
        // clGetDeviceInfo.
        child.config()
            .present_all(version::presented)
            .answer_value("clGetDeviceInfo", CL_DEVICE_ADDRESS_BITS, bits);
        // Each bit width gets its own child, so one width's answer never reaches the other's run.
        const test::child_result result = child.run([&] {
            child_checks checks;
            const auto devices = version::devices();
            auto context = version::create_context(devices);
            auto program = context.create_program_from_source(tree_test_source);
            program.build(devices, "", nullptr, nullptr);
            typename version::kernel_owner kernel(program.create_kernel("plain"), devices.front(),
                                                  false);
            const property_path path{"ROOT", "MAX_GLOBAL_WORK_SIZE"};
            if (bits == 32) {
                std::vector<std::string> lines;
                walk(kernel.get_property(path), 1, lines);
                checks.expect(walked_values(lines, "MAX_GLOBAL_WORK_SIZE") == all_ones_32,
                              "32 bits give " + walked_values(lines, "MAX_GLOBAL_WORK_SIZE"));
            } else {
                // message_of supplies the text of the runtime_error that get_property throws, so
                // the check pins the exact message for 16 bits.
                checks.expect(message_of<std::runtime_error>([&] { kernel.get_property(path); }) ==
                                  "Expected the number of address bits for the device to be "
                                  "32 or 64, but read 16",
                              "16 bits are taken");
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << bits << " bits: " << result.output;
    }
}

// From 1.2 on a custom device, or a kernel of the builtin program, gives the kernel's own global
// size (answered by the layer: PoCL has neither).
TEST(KernelTreeGlobalSizeTest, CustomDevicesAndBuiltinKernelsGiveTheKernelsOwn) {
    using version = opencl_1_2_objects;
    // false keeps PoCL's own device type; true makes the layer answer CL_DEVICE_TYPE_CUSTOM.
    for (const bool custom : {false, true}) {
        test::layer_child child;
        // The kernel's own global size is answered as 5, 6, 7 in every run, but only a custom
        // device or a builtin kernel reads it.
        child.config()
            .present_all(version::presented)
            .answer_value("clGetKernelWorkGroupInfo", CL_KERNEL_GLOBAL_WORK_SIZE,
                          std::array<std::uint64_t, 3>{5, 6, 7});
        if (custom) {
            child.config().answer_value("clGetDeviceInfo", CL_DEVICE_TYPE,
                                        cl_device_type{CL_DEVICE_TYPE_CUSTOM});
        }
        const test::child_result result = child.run([&] {
            child_checks checks;
            const auto devices = version::devices();
            auto context = version::create_context(devices);
            auto program = context.create_program_from_source(tree_test_source);
            program.build(devices, "", nullptr, nullptr);
            const property_path path{"ROOT", "MAX_GLOBAL_WORK_SIZE"};
            // The same plain kernel is wrapped twice, once with the builtin flag off and once with
            // it on.
            for (const bool builtin : {false, true}) {
                version::kernel_owner kernel(program.create_kernel("plain"), devices.front(),
                                             builtin);
                std::vector<std::string> lines;
                walk(kernel.get_property(path), 1, lines);
                // The source kernel on a CPU device gives all_ones_64. For example, custom=false
                // and builtin=true gives "5|6|7", and so does any case with custom=true.
                const std::string expected = custom || builtin ? "5|6|7" : all_ones_64;
                checks.expect(walked_values(lines, "MAX_GLOBAL_WORK_SIZE") == expected,
                              std::string(builtin ? "builtin: " : "source: ") +
                                  walked_values(lines, "MAX_GLOBAL_WORK_SIZE"));
            }
            return checks.exit_status();
        });
        // Tags the output with the device type so a failure shows which run it came from.
        EXPECT_EQ(result.exit_status, 0) << (custom ? "custom: " : "cpu: ") << result.output;
    }
}

}  // namespace
}  // namespace norvel::talvo::library
