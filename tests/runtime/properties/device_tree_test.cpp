// The device trees of every OpenCL version on PoCL, presented by the OpenCL test layer: every
// node walked from ROOT with its values, the text and XML of the whole tree, bad paths, a device
// without image support, and a failing OpenCL query.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clinfo_device.h"
#include "common/errors.h"
#include "opencl_layer_child.h"
#include "opencl_versions.h"
#include "properties/data_type_name.h"
#include "properties/element_text.h"
#include "properties/property_tree_text.h"
#include "properties/property_tree_xml.h"
#include "stand_in_device.h"
#include "tree_walk.h"
#include "xml_summary.h"

namespace norvel::talvo::library {
namespace {

namespace test = norvel::test;

// The walked lines by distinct name, each split at its tabs.
std::map<std::string, std::vector<std::string>> by_name(const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<std::string>> nodes;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = split(line, '\t');
        // A line without a tab has no name field and is skipped; when two walked nodes share a
        // name, the later line replaces the earlier one, so lookups see the last occurrence in
        // walk order.
        if (fields.size() > 1) {
            nodes[fields[1]] = fields;
        }
    }
    return nodes;
}

// The values of a walked node joined by '|', or "?" when it has none.
std::string values_of(const std::map<std::string, std::vector<std::string>>& nodes,
                      const std::string& name) {
    const auto found = nodes.find(name);
    // Field 6 holds the joined values. A line with fewer than seven fields gives the same "?" as
    // an unknown name, so a comparison against a real value fails instead of throwing.
    return found == nodes.end() || found->second.size() < 7 ? "?" : found->second[6];
}

// Joins the parts with '|' and no separator at either end, which is the form the walk writes
// values in. For example, {"1024", "1024", "1024"} gives "1024|1024|1024", and an empty vector
// gives "".
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "|") + part;
    }
    return text;
}

// Every node the listing reaches from ROOT, by depth and name, in the order of the walk.
std::vector<std::string> listed_names(int version, const property_path& path, int depth) {
    // Pre-order recursion: the node's own "depth<TAB>last path element" comes first, then each
    // child's subtree in the order device_tree_child_names returns. Starting from {"ROOT"} at
    // depth 0, the first entry is "0<TAB>ROOT" and ROOT's children follow at depth 1.
    std::vector<std::string> names{std::to_string(depth) + "\t" + path.back()};
    for (const std::string& child : device_tree_child_names(version, path)) {
        property_path below = path;
        below.push_back(child);
        for (std::string& name : listed_names(version, below, depth + 1)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// The fixture is empty. Each TYPED_TEST runs once per tree type in all_versions, and
// version::index is that type's position in the list, so it selects the matching entry of every
// per-version expectation vector below.
template <typename Version>
class DeviceTreeTest : public ::testing::Test {};

using all_versions = ::testing::Types<opencl_1_0_tree, opencl_1_1_tree, opencl_1_2_tree,
                                      opencl_2_0_tree, opencl_2_1_tree, opencl_2_2_tree>;

using norvel::test::version_names;

// version_names names each instantiation, so a failure report shows which OpenCL version it came
// from.
TYPED_TEST_SUITE(DeviceTreeTest, all_versions, version_names);

// The lambda runs in a child process under the configured layer. It reports back only through
// files in the child's directory and its exit status. It returns 3 when no device is found, and
// the ASSERT reports that together with the child's output.
TYPED_TEST(DeviceTreeTest, WalkTextAndXmlShowEveryNodeWithWhatClinfoPrints) {
    using version = TypeParam;
    test::layer_child child;
    child.config().present_all(version::presented);
    const std::string dir = child.directory();
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        // The whole tree is reached from this one node; the walk, the text and the XML all start
        // here, so they describe the same nodes.
        const auto root = device->get_property({"ROOT"});
        std::vector<std::string> lines;
        walk(root, 0, lines);
        write_lines(lines, dir + "/walk.txt");
        std::ofstream(dir + "/tree.txt")
            << property_tree_text(root, true, true, true, true, true, true);
        std::ofstream(dir + "/tree.xml") << property_tree_xml(root, true);
        // DEDICATED_LOCAL_MEMORY is fetched through two name lookups and written alone at depth 2,
        // so its fields can be checked apart from the full walk.
        const auto dedicated =
            root->get_child_property_by_name("OPENCL")->get_child_property_by_name(
                "DEDICATED_LOCAL_MEMORY");
        write_lines({node_line(*dedicated, 2)}, dir + "/dedicated.txt");
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;

    const std::vector<std::string> lines = read_lines(dir + "/walk.txt");
    // These are the walked node counts for 1.0, 1.1, 1.2, 2.0, 2.1 and 2.2, in all_versions order.
    // The same numbers recur in later tests, which expect the walk to keep this size.
    const std::vector<std::size_t> walked{77, 90, 97, 118, 121, 121};
    ASSERT_EQ(lines.size(), walked[version::index]);
    std::vector<std::string> reached;
    std::map<std::string, int> kinds;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = split(line, '\t');
        // The type sits in field 4, so a shorter line would make the next two statements index
        // past the end.
        ASSERT_GE(fields.size(), 5u) << line;
        // The walk's lines are rebuilt as "depth<TAB>name" so they can be compared entry for entry
        // with listed_names, which checks the order and the depth of every node.
        reached.push_back(fields[0] + "\t" + fields[1]);
        ++kinds[fields[4]];
    }
    EXPECT_EQ(reached, listed_names(version::index, {"ROOT"}, 0));
    // These are per-version counts of walked nodes by type, indexed like walked.
    const std::vector<int> flags{30, 33, 37, 42, 43, 43};
    const std::vector<int> numbers{32, 41, 43, 57, 58, 58};
    const std::vector<int> texts{8, 9, 10, 10, 11, 11};
    EXPECT_EQ(kinds["boolean"], flags[version::index]);
    EXPECT_EQ(kinds["uint64_t"], numbers[version::index]);
    EXPECT_EQ(kinds["string"], texts[version::index]);
    // Every walked line must carry one of these four type fields. A node of any other type makes
    // the sum fall short of the line count.
    EXPECT_EQ(kinds["boolean"] + kinds["uint64_t"] + kinds["string"] + kinds["-"],
              static_cast<int>(lines.size()));
    const std::vector<std::string> dedicated = split(read_file(dir + "/dedicated.txt"), '\t');
    // The seven fields, as used in this test, are depth, name, friendly name, description, type,
    // element count and joined values.
    ASSERT_EQ(dedicated.size(), 7u);
    EXPECT_EQ(dedicated[1], "DEDICATED_LOCAL_MEMORY");
    // The file ends with the newline written after the line, so the last field keeps it. The
    // expected text describes one boolean element whose value is false.
    EXPECT_EQ(dedicated[4] + " " + dedicated[5] + " " + dedicated[6], "boolean 1 false\n");

    // Values as clinfo prints them for the same device.
    const std::map<std::string, std::string> clinfo = clinfo_first_device();
    // Without this check, the map lookups below would throw std::out_of_range on a missing key
    // instead of failing with a message.
    ASSERT_FALSE(clinfo.empty()) << "clinfo --raw printed no device";
    const auto nodes = by_name(lines);
    const std::string name = clinfo.at("CL_DEVICE_NAME");
    // The device name appears under two node names, and both must match what clinfo reports.
    EXPECT_EQ(values_of(nodes, "CL_DEVICE_NAME"), name);
    EXPECT_EQ(values_of(nodes, "NAME"), name);
    // The friendly summary and the short description share this prefix, built from the presented
    // version string, followed by the device name.
    const std::string friendly = std::string("OpenCL ") + version::presented + " device named: ";
    EXPECT_EQ(values_of(nodes, "FRIENDLY_SUMMARY"), friendly + name);
    EXPECT_EQ(values_of(nodes, "FRIENDLY_SHORT_DESCRIPTION"), friendly + name);
    EXPECT_EQ(values_of(nodes, "CL_DEVICE_VERSION"),
              std::string("OpenCL ") + version::presented + " PoCL");
    for (const char* query : {"CL_DEVICE_MAX_COMPUTE_UNITS", "CL_DEVICE_GLOBAL_MEM_SIZE",
                              "CL_DEVICE_MAX_MEM_ALLOC_SIZE", "CL_DEVICE_LOCAL_MEM_SIZE"}) {
        // These four queries are compared as the same decimal text on both sides.
        EXPECT_EQ(values_of(nodes, query), clinfo.at(query)) << query;
    }
    // clinfo prints the vendor id in hexadecimal, so std::stoul with base 16 reads it, accepting a
    // "0x" prefix, and the tree's value is expected in decimal. For example, "0x1a" becomes "26".
    EXPECT_EQ(values_of(nodes, "CL_DEVICE_VENDOR_ID"),
              std::to_string(std::stoul(clinfo.at("CL_DEVICE_VENDOR_ID"), nullptr, 16)));
    // clinfo separates the work-item sizes with spaces. There must be exactly three, and they are
    // rejoined with '|' to match the walk's value format.
    const std::vector<std::string> sizes = split(clinfo.at("CL_DEVICE_MAX_WORK_ITEM_SIZES"), ' ');
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(values_of(nodes, "CL_DEVICE_MAX_WORK_ITEM_SIZES"), joined(sizes));
    std::vector<std::string> extensions;
    for (const std::string& word : split(clinfo.at("CL_DEVICE_EXTENSIONS"), ' ')) {
        // Any empty words the split yields from repeated or trailing spaces are dropped, so only
        // real extension names are counted.
        if (!word.empty()) {
            extensions.push_back(word);
        }
    }
    EXPECT_EQ(extensions.size(), 11u);
    // Field 5 is the element count, so the extensions node must hold one element per word.
    EXPECT_EQ(nodes.at("CL_DEVICE_EXTENSIONS")[5], std::to_string(extensions.size()));
    EXPECT_EQ(values_of(nodes, "CL_DEVICE_EXTENSIONS"), joined(extensions));
    // Index 2 and above are OpenCL 1.2 and later in all_versions order; the unknown-path test
    // below expects the built-in kernels node to be empty before that. clinfo separates the kernel
    // names with ';'.
    if (version::index >= 2) {
        const std::vector<std::string> kernels =
            split(clinfo.at("CL_DEVICE_BUILT_IN_KERNELS"), ';');
        EXPECT_EQ(kernels.size(), 4u);
        EXPECT_EQ(values_of(nodes, "CL_DEVICE_BUILT_IN_KERNELS"), joined(kernels));
    }

    // The text: one name line per node, ROOT first, and the work-item sizes as a value list.
    const std::string text = read_file(dir + "/tree.txt");
    std::size_t name_lines = 0;
    for (const std::string& line : split(text, '\n')) {
        // rfind with position 0 tests only for a prefix. Every node block opens with exactly one
        // such line, so the count must equal the number of walked nodes.
        name_lines += line.rfind("Name          : ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(name_lines, lines.size());
    // The text must begin with ROOT's block, followed by a blank line and then the block of its
    // first child. On failure, the first 300 characters are printed.
    EXPECT_EQ(text.rfind("Name          : ROOT\nFriendly Name : Root property.\n"
                         "Description   : The root property of a device, simply provided as the "
                         "main root element.\n\nName          : FRIENDLY_SHORT_DESCRIPTION\n",
                         0),
              0u)
        << text.substr(0, 300);
    // Array entries are indented 21 spaces and the closing brace 16. The "{ " and "} " lines carry
    // a trailing space. The block ends at the next "Name          : ", so the value list must
    // close the node's block with no Type or other line after it.
    const std::string blanks21(21, ' ');
    const std::vector<std::string>& sizes_node = nodes.at("CL_DEVICE_MAX_WORK_ITEM_SIZES");
    const std::string sizes_block =
        "Name          : CL_DEVICE_MAX_WORK_ITEM_SIZES\nFriendly Name : " + sizes_node[2] +
        "\nDescription   : " + sizes_node[3] + "\nType          : uint64_t\nValue         : { \n" +
        blanks21 + "[0]  " + sizes[0] + "\n" + blanks21 + "[1]  " + sizes[1] + "\n" + blanks21 +
        "[2]  " + sizes[2] + "\n" + std::string(16, ' ') + "} \nName          : ";
    EXPECT_NE(text.find(sizes_block), std::string::npos);

    // The XML, as a real parser reads it: the same nodes, texts and values as the walk.
    EXPECT_EQ(parsed_xml_summary(read_file(dir + "/tree.xml"), dir), lines);
}

// Looking up a path the tree does not hold is expected to give a non-null but empty node with no
// data. Asking that node for children raises the owner message that expect_owner_message looks
// for, its text rendering is empty, and its XML is a bare "<property/>".
TYPED_TEST(DeviceTreeTest, PathsTheTreeDoesNotKnowGiveEmptyProperties) {
    using version = TypeParam;
    test::layer_child child;
    child.config().present_all(version::presented);
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        child_checks checks;
        // The paths are: empty; wrong case; a trailing space; a missing OPENCL level; a lowercase
        // query; one level too deep; a slash inside a single element, which is not split; and a
        // name the image node does not list.
        const std::vector<property_path> unknown{
            {},
            {"root"},
            {"ROOT "},
            {"ROOT", "CL_DEVICE_NAME"},
            {"ROOT", "OPENCL", "cl_device_name"},
            {"ROOT", "OPENCL", "CL_DEVICE_NAME", "EXTRA"},
            {"ROOT/OPENCL", "CL_DEVICE_NAME"},
            {"ROOT", "OPENCL", "CL_DEVICE_IMAGE_SUPPORT", "CL_DEVICE_SINGLE_FP_CONFIG_FMA"},
        };
        for (const property_path& path : unknown) {
            const auto node = device->get_property(path);
            // Only the element count goes into the message, so two failing paths of equal length
            // report the same text.
            const std::string what = "path of " + std::to_string(path.size()) + " elements";
            checks.expect(node && node->is_empty() && !node->has_data(), what + " is not empty");
            checks.expect_owner_message(what + " children",
                                        [&] { node->get_all_children_properties(); });
            checks.expect_owner_message(what + " child",
                                        [&] { node->get_child_property_by_name("A"); });
            checks.expect(property_tree_text(node, true, true, true, true, true, true).empty(),
                          what + " renders text");
            checks.expect(property_tree_xml(node, true) == "<property/>", what + " renders XML");
        }
        const auto root = device->get_property({"ROOT"});
        // Child lookup by name is case-sensitive, so "opencl" finds nothing even though "OPENCL"
        // exists.
        checks.expect(root->get_child_property_by_name("opencl")->is_empty(), "opencl found");
        const auto opencl = root->get_child_property_by_name("OPENCL");
        // expected is true when the node should be empty for this version. The message names the
        // outcome that was not wanted: "answered" when an expected-empty node had data.
        const auto absent = [&](const char* name, bool expected) {
            checks.expect(opencl->get_child_property_by_name(name)->is_empty() == expected,
                          std::string(name) + (expected ? " answered" : " missing"));
        };
        // By all_versions index: IL version from 2.1 on, SVM capabilities from 2.0 on, built-in
        // kernels from 1.2 on, host unified memory only in 1.1 and 1.2, and minimum data type
        // align size only in 1.1.
        absent("CL_DEVICE_IL_VERSION", version::index < 4);
        absent("CL_DEVICE_SVM_CAPABILITIES", version::index < 3);
        absent("CL_DEVICE_BUILT_IN_KERNELS", version::index < 2);
        absent("CL_DEVICE_HOST_UNIFIED_MEMORY", version::index != 1 && version::index != 2);
        absent("CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE", version::index != 1);

        const auto units = opencl->get_child_property_by_name("CL_DEVICE_MAX_COMPUTE_UNITS");
        const auto again = opencl->get_child_property_by_name("CL_DEVICE_MAX_COMPUTE_UNITS");
        // Each lookup builds a new node object, so the pointers differ while the value read
        // through them stays the same.
        checks.expect(units != again, "the same node handed out twice");
        // The type code and element count are compared with fixed values.
        checks.expect(units->data_type() == 9 && units->num_elements() == 1,
                      "compute units is not one 64-bit element");
        checks.expect(element_string_at(*units, 0) == element_string_at(*again, 0),
                      "compute units changed");
        // The object id must be the same whether it is reached through ROOT's child lookup or
        // through a full path.
        const auto id = root->get_child_property_by_name("OBJECT_ID");
        checks.expect(element_string_at(*id, 0) ==
                          element_string_at(*device->get_property({"ROOT", "OBJECT_ID"}), 0),
                      "object id changed");
        // Calling first_device again gives another device object, and each object is expected to
        // carry its own id.
        const auto other = version::first_device();
        checks.expect(element_string_at(*id, 0) !=
                          element_string_at(*other->get_property({"ROOT", "OBJECT_ID"}), 0),
                      "two device objects share an id");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Here the layer answers CL_DEVICE_IMAGE_SUPPORT with 0. The image support node must then read
// "false" while still listing all of its members, each empty, and the full walk must keep the same
// node count as when images are supported.
TYPED_TEST(DeviceTreeTest, WithoutImageSupportTheImageMembersAreListedButEmpty) {
    using version = TypeParam;
    test::layer_child child;
    child.config()
        .present_all(version::presented)
        .answer_value("clGetDeviceInfo", CL_DEVICE_IMAGE_SUPPORT, cl_uint{0});
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        child_checks checks;
        const auto images = device->get_property({"ROOT", "OPENCL", "CL_DEVICE_IMAGE_SUPPORT"});
        checks.expect(element_string_at(*images, 0) == "false", "image support answered");
        // These are the image member counts per version, indexed like walked.
        const std::vector<std::size_t> members{7, 7, 9, 11, 11, 11};
        const auto children = images->get_all_children_properties();
        checks.expect(children.size() == members[version::index], "image members not all listed");
        for (const auto& member : children) {
            checks.expect(member->is_empty(), "an image member answered");
        }
        std::vector<std::string> lines;
        walk(device->get_property({"ROOT"}), 0, lines);
        const std::vector<std::size_t> walked{77, 90, 97, 118, 121, 121};
        // The empty members still count as walked nodes, so the totals equal those of the first
        // test.
        checks.expect(lines.size() == walked[version::index], "the walk lost the empty members");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// First the test counts the clGetDeviceInfo calls made by first_device alone. Then it runs a
// second child in which the call 10 past that count fails, which places the failure within the
// rendering of the tree.
TYPED_TEST(DeviceTreeTest, FailingQueryEndsTheRenderingAndTheNextOneWorks) {
    using version = TypeParam;
    // First count the device queries made before the tree is asked anything.
    test::layer_child counting;
    counting.config().present_all(version::presented);
    const std::string log = counting.log_calls();
    const std::string count_file = counting.directory() + "/count.txt";
    const test::child_result counted = counting.run([&] {
        const auto device = version::first_device();
        std::size_t mark = 0;
        std::size_t queries = 0;
        // Mark 0 reads the log from its start, so every device query made so far is counted.
        for (const std::string& function : test::calls_since(log, mark)) {
            queries += function == "clGetDeviceInfo" ? 1 : 0;
        }
        // The count is written before the device is checked; the parent asserts the exit status
        // before reading the file.
        std::ofstream(count_file) << queries;
        return device ? 0 : 3;
    });
    ASSERT_EQ(counted.exit_status, 0) << counted.output;
    // This value is parsed in the parent and used to place the failing call in the next child.
    const std::uint64_t before_tree = std::stoull(read_file(count_file));

    test::layer_child child;
    child.config()
        .present_all(version::presented)
        .fail_call("clGetDeviceInfo", before_tree + 10, CL_OUT_OF_RESOURCES);
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        child_checks checks;
        const auto root = device->get_property({"ROOT"});
        std::string text = "unchanged";
        // The rendering must end by throwing quarn::common::out_of_resources. Any other exception
        // leaves the lambda uncaught.
        try {
            text = property_tree_text(root, true, true, true, true, true, true);
            checks.expect(false, "the rendering did not fail");
        } catch (const quarn::common::out_of_resources&) {
        }
        checks.expect(text == "unchanged", "a partial text came back");
        std::vector<std::string> lines;
        // The failure is set on one call, so a later walk of the same root must reach every node;
        // the failed query must not leave the tree short.
        walk(root, 0, lines);
        const std::vector<std::size_t> walked{77, 90, 97, 118, 121, 121};
        checks.expect(lines.size() == walked[version::index], "the next walk is incomplete");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Each rendering is bracketed by call-log reads, and its clGetDeviceInfo calls are grouped by
// query number and by whether a value pointer was passed. Each group must occur only once. More
// than 60 groups must appear for the XML as well, so values are asked again on each rendering and
// are not kept from the earlier text rendering.
TYPED_TEST(DeviceTreeTest, RenderingTheWholeTreeAsksNoQueryTwice) {
    using version = TypeParam;
    test::layer_child child;
    child.config().present_all(version::presented);
    const std::string log = child.log_calls();
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        const auto root = device->get_property({"ROOT"});
        const std::vector<std::pair<const char*, std::function<std::string()>>> renderings{
            {"text", [&] { return property_tree_text(root, true, true, true, true, true, true); }},
            {"XML", [&] { return property_tree_xml(root, true); }}};
        child_checks checks;
        for (const auto& [kind, render] : renderings) {
            const std::size_t before = test::read_call_log(log).size();
            render();
            const std::vector<test::logged_call> calls = test::read_call_log(log);
            // clGetDeviceInfo(device, query, room, value, size): by query, size probe or fetch.
            std::map<std::pair<std::uint64_t, bool>, int> asked;
            for (std::size_t i = before; i < calls.size(); ++i) {
                if (calls[i].function == "clGetDeviceInfo") {
                    // Argument 1 is the query and argument 3 the value pointer. A zero pointer
                    // marks a size probe, any other value a fetch, so one probe and one fetch of
                    // the same query are both allowed.
                    ++asked[{calls[i].arguments.at(1), calls[i].arguments.at(3) != 0}];
                }
            }
            checks.expect(asked.size() > 60, std::string(kind) + ": too few queries");
            for (const auto& [query, times] : asked) {
                checks.expect(times == 1, std::string(kind) + ": query " +
                                              std::to_string(query.first) + " asked " +
                                              std::to_string(times) + " times");
            }
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Four threads render the same device's XML ten times each, all at once. Every thread's last
// result must equal the single-threaded rendering.
TYPED_TEST(DeviceTreeTest, ThreadsRenderOneDeviceAtOnce) {
    using version = TypeParam;
    test::layer_child child;
    child.config().present_all(version::presented);
    const test::child_result result = child.run([&] {
        const auto device = version::first_device();
        if (!device) {
            return 3;
        }
        const auto render = [&] { return property_tree_xml(device->get_property({"ROOT"}), true); };
        const std::string alone = render();
        // The vector is sized before the threads start and is never resized, so each thread writes
        // only to its own element.
        std::vector<std::string> rendered(4);
        std::vector<std::thread> threads;
        for (std::string& text : rendered) {
            threads.emplace_back([&] {
                for (int i = 0; i < 10; ++i) {
                    text = render();
                }
            });
        }
        // All threads are joined before their strings are read.
        for (std::thread& thread : threads) {
            thread.join();
        }
        child_checks checks;
        for (const std::string& text : rendered) {
            checks.expect(text == alone, "a thread rendered another tree");
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
}  // namespace norvel::talvo::library
