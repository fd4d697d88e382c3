// The property trees of the runtime's own devices, programs and kernels on PoCL, presented at
// every version by the OpenCL test layer: an initialised device, a program built from source, a
// kernel of it and the device's builtin program, each walked from ROOT and read node by node.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clinfo_device.h"
#include "common/errors.h"
#include "device_versions.h"
#include "devices/library_kernel.h"
#include "devices/library_program.h"
#include "objects/ir_header.h"
#include "properties/element_text.h"
#include "tree_walk.h"

namespace norvel::talvo::library {
namespace {

using checks_type = norvel::test::child_checks;

// Two kernels in source order: plain takes no attribute, while fixed requires a work-group size of
// 8, 4, 1, which the kernel checks below read back as "8|4|1".
const std::string source = R"(
__kernel void plain(__global int* out, int value) { out[get_global_id(0)] = value; }
__kernel __attribute__((reqd_work_group_size(8, 4, 1)))
void fixed(__global int* out) { out[get_global_id(0)] = 1; }
)";

// Three elements, each the largest std::uint64_t (2^64-1), joined by '|' exactly as values_at
// joins them.
const std::string all_ones_64 = "18446744073709551615|18446744073709551615|18446744073709551615";

// Every node reached from ROOT through the listed children; none of them may be empty.
std::size_t walked_nodes(property_interface& owner, checks_type& checks, const std::string& what) {
    // walk fills one line per node reached from ROOT; the number of lines is the node count
    // compared with the per-version figures below, and a line containing "<empty>" marks a node
    // that must not be empty.
    std::vector<std::string> lines;
    walk(owner.get_property({"ROOT"}), 0, lines);
    for (const std::string& line : lines)
        checks.expect(line.find("<empty>") == std::string::npos, what + ": an empty node");
    return lines.size();
}

// The node's elements as text, joined by '|'; "<empty>" for the empty property.
std::string values_at(property_interface& owner, const property_path& path) {
    const auto node = owner.get_property(path);
    // An empty node is checked first so it yields the "<empty>" marker rather than an empty
    // string, keeping the two cases apart in comparisons.
    if (node->is_empty())
        return "<empty>";
    std::string text;
    // Elements are joined with '|' between them and none at the ends: elements 8, 4 and 1 give
    // "8|4|1", and a single element gives its text alone.
    for (std::uint64_t i = 0; i < node->num_elements(); ++i)
        text += (i == 0 ? "" : "|") + element_string_at(*node, i);
    return text;
}

template <typename Version>
class ObjectTreesTest : public ::testing::Test {};

using norvel::test::version_names;

// The typed suite is instantiated once per type in all_versions, named by version_names; each
// type's index selects the entry for that version in the per-version tables below.
TYPED_TEST_SUITE(ObjectTreesTest, all_versions, version_names);

TYPED_TEST(ObjectTreesTest, DeviceProgramKernelAndBuiltinProgramDescribeThemselves) {
    using version = TypeParam;
    const int index = version::index;
    // What OpenCL itself answers for the device, read outside the layer.
    const std::map<std::string, std::string> clinfo = clinfo_first_device();
    // Stopping here avoids starting a child that would call clinfo.at on keys that are missing,
    // which throws.
    ASSERT_FALSE(clinfo.empty()) << "clinfo --raw printed no device";
    norvel::test::layer_child child;
    run_with_device<version>(child, [&](checks_type& checks,
                                        std::shared_ptr<library_device> device) {
        // The device is initialised before its tree is read and shut down at the end of the body.
        device->initialize();

        // Expected device node counts by version index: index 0 expects 77 nodes and indexes 4 and
        // 5 both expect 121, so the table must grow with the list of versions.
        const std::vector<std::size_t> device_nodes{77, 90, 97, 118, 121, 121};
        checks.expect(walked_nodes(*device, checks, "device") == device_nodes[index],
                      "device node count");
        // The summary text is "OpenCL ", the presented version, " device named: " and the name
        // that clinfo reports for the same device.
        checks.expect(values_at(*device, {"ROOT", "FRIENDLY_SUMMARY"}) ==
                          std::string("OpenCL ") + version::presented +
                              " device named: " + clinfo.at("CL_DEVICE_NAME"),
                      "friendly summary");
        // Numeric answers are compared with clinfo's raw text, so the tree's decimal rendering of
        // these queries must match clinfo's exactly.
        for (const char* query : {"CL_DEVICE_MAX_COMPUTE_UNITS", "CL_DEVICE_GLOBAL_MEM_SIZE"})
            checks.expect(values_at(*device, {"ROOT", "OPENCL", query}) == clinfo.at(query), query);
        checks.expect(
            values_at(*device, {"ROOT", "OBJECT_ID"}) == std::to_string(device->object_id()),
            "device identifier");

        // Arguments in order: an empty IR header, IR code 1 for OpenCL C source, the source bytes,
        // no build options and the user label "mine".
        const build_result built = device->load_device_ir(
            std::make_shared<empty_ir_header>(), 1, {source.begin(), source.end()}, "", "mine");
        checks.expect(built.get_success(), "the source builds: " + built.get_log());
        // The program checks run only after a successful build; a failed build is reported once
        // through the check above.
        if (built.get_success()) {
            const auto program = built.get_program();
            // The program tree has 7 nodes for version indexes 0 to 3 and 8 from index 4 on.
            checks.expect(walked_nodes(*program, checks, "program") == (index < 4 ? 7u : 8u),
                          "program node count");
            checks.expect(values_at(*program, {"ROOT", "USER_LABEL"}) == "mine", "label");
            // Kernel names come back in source order, plain then fixed, joined by '|'.
            checks.expect(values_at(*program, {"ROOT", "KERNEL_NAMES"}) == "plain|fixed",
                          "kernel names: " + values_at(*program, {"ROOT", "KERNEL_NAMES"}));
            checks.expect(values_at(*program, {"ROOT", "OPENCL", "CL_PROGRAM_SOURCE"}) == source,
                          "source");
            // Only a non-empty binary is required, since its contents depend on the OpenCL
            // implementation.
            checks.expect(
                program->get_property({"ROOT", "OPENCL", "CL_PROGRAM_BINARY"})->num_elements() > 0,
                "binary");

            const auto kernel = program->get_kernel("fixed");
            // Kernel node counts by version index: 10 at index 0, 11 at index 1, and 12 from index
            // 2 on.
            const std::vector<std::size_t> kernel_nodes{10, 11, 12, 12, 12, 12};
            checks.expect(walked_nodes(*kernel, checks, "kernel") == kernel_nodes[index],
                          "kernel node count");
            checks.expect(values_at(*kernel, {"ROOT", "KERNEL_NAME"}) == "fixed", "kernel name");
            // Both the runtime's own REQUIRED_WORK_GROUP_SIZE and the OpenCL query must report the
            // attribute from the source as "8|4|1".
            checks.expect(values_at(*kernel, {"ROOT", "REQUIRED_WORK_GROUP_SIZE"}) == "8|4|1" &&
                              values_at(*kernel, {"ROOT", "OPENCL",
                                                  "CL_KERNEL_COMPILE_WORK_GROUP_SIZE"}) == "8|4|1",
                          "work-group size");
            // The global size limit is checked as three maximal dimensions, compared with
            // all_ones_64.
            checks.expect(values_at(*kernel, {"ROOT", "MAX_GLOBAL_WORK_SIZE"}) == all_ones_64,
                          "global size");
            checks.expect(
                values_at(*kernel, {"ROOT", "OBJECT_ID"}) == std::to_string(kernel->object_id()),
                "kernel identifier");
        }

        // Before 1.2 the builtin program is empty; from 1.2 on it holds the device's builtin
        // kernels but is never built, so what needs a built program fails as OpenCL does.
        const auto builtin = device->get_builtin_program();
        // The builtin program carries the label "Builtin Kernels" at every version.
        checks.expect(values_at(*builtin, {"ROOT", "USER_LABEL"}) == "Builtin Kernels",
                      "builtin label");
        // Indexes 0 and 1 are the versions that the comment above describes as having an empty
        // builtin program.
        if (index < 2) {
            checks.expect(walked_nodes(*builtin, checks, "builtin") == 4, "builtin node count");
            checks.expect(builtin->get_property({"ROOT", "KERNEL_NAMES"})->num_elements() == 0,
                          "no builtin kernel names");
        } else {
            // The OPENCL node of the builtin program has 2 children for indexes 2 and 3 and 3 from
            // index 4 on.
            checks.expect(
                builtin->get_child_names({"ROOT", "OPENCL"}).size() == (index < 4 ? 2u : 3u),
                "builtin OpenCL children");
            // Reading kernel names needs a built program, so it throws invalid_program_executable
            // with this exact message.
            checks.expect_throw<quarn::common::invalid_program_executable>(
                "builtin kernel names",
                [&] {
                    builtin->get_property({"ROOT", "KERNEL_NAMES"});
                },
                "No successfully built executable for the program.");
            // Only the exception type is checked for the binary, not its message.
            checks.expect_throw<quarn::common::error>("builtin binary", [&] {
                builtin->get_property({"ROOT", "OPENCL", "CL_PROGRAM_BINARY"});
            });
        }
        // The device is shut down inside the child after every check, whatever their outcome.
        device->shutdown();
    });
}

// A compile that fails gives a program without an OpenCL program: its small tree still answers.
TEST(ObjectTreesTest, AFailedBuildAnswersTheEmptyProgramTree) {
    norvel::test::layer_child child;
    // Only the 2.1 presentation is exercised for the failed build.
    run_with_device<version_2_1>(
        child, [](checks_type& checks, std::shared_ptr<library_device> device) {
            device->initialize();
            // The parameter list is never closed, so the compile fails.
            const std::string broken = "__kernel void broken( {";
            const build_result built =
                device->load_device_ir(std::make_shared<empty_ir_header>(), 1,
                                       {broken.begin(), broken.end()}, "", "broken one");
            checks.expect(!built.get_success(), "the compile fails");
            const auto program = built.get_program();
            // With no OpenCL program behind it the program tree has only 4 nodes, none of them
            // empty.
            checks.expect(walked_nodes(*program, checks, "empty program") == 4, "node count");
            checks.expect(values_at(*program, {"ROOT", "USER_LABEL"}) == "broken one", "label");
            // The OPENCL node itself is the empty property, which values_at renders as "<empty>".
            checks.expect(values_at(*program, {"ROOT", "OPENCL"}) == "<empty>", "no OpenCL part");
            device->shutdown();
        });
}

}  // namespace
}  // namespace norvel::talvo::library
