// The program trees of every OpenCL version on PoCL, presented by the OpenCL test layer, over
// stand-in program objects: the nodes of a built source program in order with the dictionary's
// texts, its source, kernel names and a binary that builds again, the whole tree as text and
// XML, an intermediate language answered by the layer, a builtin-kernel program that was never
// built, and a program with two binaries.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.h"
#include "opencl_layer_child.h"
#include "opencl_versions.h"
#include "properties/property_dictionaries.h"
#include "properties/property_tree_text.h"
#include "properties/property_tree_xml.h"
#include "stand_in_program.h"
#include "thrown.h"
#include "tree_test_kernels.h"
#include "tree_walk.h"
#include "xml_summary.h"

namespace norvel::talvo::library {
namespace {

namespace test = norvel::test;
namespace common = quarn::common;

// Checks, per OpenCL version, the property tree that program_owner builds. For a built source
// program it checks the node order, dictionary texts and types, the label, the kernel names, the
// source, and a binary that builds again into the same kernels. It renders the whole tree as XML
// and as text, and checks an intermediate language answered by the layer. It also covers a
// builtin-kernel program that was never built and a program built for two devices. Tests run in a
// test::layer_child, record failures in child_checks and report them through the exit status.
// not_built is the invalid_program_executable message for a program that was never built.
const std::string not_built = "No successfully built executable for the program.";

template <typename Version>
class ProgramTreeTest : public ::testing::Test {
protected:
    using program_owner = typename Version::program_owner;

    // Holds references to the child's locals, so a scene is only valid while body runs.
    struct scene {
        const std::vector<typename Version::device>& devices;
        typename Version::context& context;
        const std::string& directory;
    };

    // Runs the body in a child presenting PoCL at the version, with a context on its devices.
    void run(const std::function<void(child_checks&, scene&)>& body) {
        child_.config().present_all(Version::presented);
        // Read before run and captured by reference, so the child can write the XML parser's files
        // there.
        const std::string& directory = child_.directory();
        const test::child_result result = child_.run([&] {
            child_checks checks;
            const auto devices = Version::devices();
            auto context = Version::create_context(devices);
            scene s{devices, context, directory};
            try {
                body(checks, s);
            } catch (const std::exception& error) {
                checks.expect(false, std::string("unexpected exception: ") + error.what());
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    // The test program built for the devices, in a stand-in labelled "tree test".
    static std::shared_ptr<program_owner> built(scene& s) {
        auto program = s.context.create_program_from_source(tree_test_source);
        program.build(s.devices, "", nullptr, nullptr);
        // The label "tree test" is what the tests later read back as USER_LABEL.
        return std::make_shared<program_owner>(std::move(program), "tree test");
    }

    test::layer_child child_;
};

using all_versions = ::testing::Types<opencl_1_0_objects, opencl_1_1_objects, opencl_1_2_objects,
                                      opencl_2_0_objects, opencl_2_1_objects, opencl_2_2_objects>;

using norvel::test::version_names;

TYPED_TEST_SUITE(ProgramTreeTest, all_versions, version_names);

// Builtin-kernel programs come with 1.2, intermediate language with 2.1.
template <typename Version>
class BuiltinProgramTreeTest : public ProgramTreeTest<Version> {};
using builtin_versions = ::testing::Types<opencl_1_2_objects, opencl_2_0_objects,
                                          opencl_2_1_objects, opencl_2_2_objects>;
// Builtin-kernel programs are checked on index 2 to 5, that is, from 1.2 on.
TYPED_TEST_SUITE(BuiltinProgramTreeTest, builtin_versions, version_names);

template <typename Version>
class IntermediateLanguageTreeTest : public ProgramTreeTest<Version> {};
using il_versions = ::testing::Types<opencl_2_1_objects, opencl_2_2_objects>;
// CL_PROGRAM_IL is checked only on 2.1 and 2.2.
TYPED_TEST_SUITE(IntermediateLanguageTreeTest, il_versions, version_names);

// Copies num_elements bytes from data(), so it fits uint8_t nodes such as the binary and the
// intermediate language.
std::vector<unsigned char> bytes_of(const property_base& node) {
    const auto* first = static_cast<const unsigned char*>(node.data());
    return {first, first + node.num_elements()};
}

// Reads data() as an array of C strings, one per element, and copies each into a std::string.
std::vector<std::string> texts_of(const property_base& node) {
    std::vector<std::string> texts;
    for (std::uint64_t i = 0; i < node.num_elements(); ++i) {
        texts.emplace_back(static_cast<const char* const*>(node.data())[i]);
    }
    return texts;
}

// Ends every line with '\n', so splitting the result at '\n' regroups lines whose values hold line
// breaks.
std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TYPED_TEST(ProgramTreeTest, SourceProgramShowsItsNodesSourceNamesAndABinaryThatBuildsAgain) {
    using version = TypeParam;
    this->run([](child_checks& checks, auto& s) {
        const auto program = TestFixture::built(s);
        std::vector<std::string> names{"ROOT", "USER_LABEL", "KERNEL_NAMES", "OPENCL",
                                       "CL_PROGRAM_SOURCE"};
        // index 4 and above is 2.1 and later, where OpenCL has CL_PROGRAM_IL.
        if (version::index >= 4) {
            names.push_back("CL_PROGRAM_IL");
        }
        names.push_back("CL_PROGRAM_BINARY");
        names.push_back("OBJECT_ID");

        const auto root = program->get_property({"ROOT"});
        std::vector<std::string> lines;
        walk(root, 0, lines);
        std::vector<std::string> walked;
        for (const std::string& line : lines) {
            const std::vector<std::string> fields = split(line, '\t');
            if (fields.size() < 5) {
                checks.expect(false, "a short line: " + line);
                return;
            }
            walked.push_back(fields[1]);
            const property_dictionary& dictionary = program_property_dictionary();
            checks.expect(fields[2] == dictionary.friendly_name(fields[1]) &&
                              fields[3] == dictionary.description(fields[1]),
                          fields[1] + " has other texts than the dictionary's");
            // The "CL_PROGRAM_I" prefix matches CL_PROGRAM_IL. That node and the binary are byte
            // nodes, OBJECT_ID is uint64_t, the two branches are "-", and every other node is a
            // string.
            const std::string type =
                fields[1] == "ROOT" || fields[1] == "OPENCL" ? "-"
                : fields[1].starts_with("CL_PROGRAM_I") || fields[1] == "CL_PROGRAM_BINARY"
                    ? "uint8_t"
                : fields[1] == "OBJECT_ID" ? "uint64_t"
                                           : "string";
            checks.expect(fields[4] == type, fields[1] + " is of type " + fields[4]);
        }
        checks.expect(walked == names, "walked nodes differ from the version's");

        const auto label = root->get_child_property_by_name("USER_LABEL");
        checks.expect(texts_of(*label) == std::vector<std::string>{"tree test"}, "the label");
        const auto kernels = root->get_child_property_by_name("KERNEL_NAMES");
        const std::vector<std::string> in_order{"plain", "fixed", "hinted"};
        checks.expect(texts_of(*kernels) == in_order, "the kernel names");
        const auto opencl = root->get_child_property_by_name("OPENCL");
        const auto source = opencl->get_child_property_by_name("CL_PROGRAM_SOURCE");
        checks.expect(texts_of(*source) == std::vector<std::string>{tree_test_source},
                      "the source differs");
        // Two lookups give distinct pointers, so each request builds a new node.
        checks.expect(source != opencl->get_child_property_by_name("CL_PROGRAM_SOURCE"),
                      "one node handed out twice");

        // The binary, made into a program again, builds with the same kernels.
        const std::vector<unsigned char> binary =
            bytes_of(*opencl->get_child_property_by_name("CL_PROGRAM_BINARY"));
        checks.expect(!binary.empty(), "an empty binary");
        // The first device's binary alone makes the program; its KERNEL_NAMES must match the
        // source program's, in the same order.
        auto again = s.context.create_program_from_binary({{s.devices.front(), binary}});
        again.build(s.devices, "", nullptr, nullptr);
        typename version::program_owner reloaded(std::move(again), "again");
        checks.expect(texts_of(*reloaded.get_property({"ROOT", "KERNEL_NAMES"})) == in_order,
                      "the binary's kernels differ");

        // The whole tree as XML, read by a real parser: one value per byte of the binary.
        const std::vector<std::string> parsed =
            parsed_xml_summary(property_tree_xml(root, true), s.directory);
        // The source's line breaks break the parser's lines too.
        checks.expect(split(joined_lines(parsed), '\n') == split(joined_lines(lines), '\n'),
                      "the XML reads otherwise than the walk");
        for (const std::string& line : parsed) {
            const std::vector<std::string> fields = split(line, '\t');
            // Field 5 holds the value count, which must equal the byte count of the binary.
            if (fields.size() > 5 && fields[1] == "CL_PROGRAM_BINARY") {
                checks.expect(fields[5] == std::to_string(binary.size()), "binary value count");
            }
        }
        // As text, the binary leaves no NUL that would end the C string before OBJECT_ID.
        const std::string text = property_tree_text(root, true, true, true, true, true, true);
        checks.expect(text.find('\0') == std::string::npos, "the text holds a NUL");
        // The check finds both nodes by their "Name" lines in the text, and the binary must come
        // before OBJECT_ID.
        const std::size_t binary_at = text.find("Name          : CL_PROGRAM_BINARY\n");
        const std::size_t id_at = text.find("Name          : OBJECT_ID\n");
        checks.expect(
            binary_at != std::string::npos && id_at != std::string::npos && binary_at < id_at,
            "OBJECT_ID does not follow the binary");

        const auto id = element_string_at(*root->get_child_property_by_name("OBJECT_ID"), 0);
        checks.expect(id == element_string_at(*program->get_property({"ROOT", "OBJECT_ID"}), 0),
                      "the identifier changed");
        // The reloaded program is a separate object and must get its own identifier.
        checks.expect(id != element_string_at(*reloaded.get_property({"ROOT", "OBJECT_ID"}), 0),
                      "two programs share an identifier");

        // Paths with a wrong case, depth or boundary must give an empty node and no children.
        for (const property_path& path :
             std::vector<property_path>{{},
                                        {"root"},
                                        {"ROOT", "ROOT"},
                                        {"ROOT", "USER_LABEL", "X"},
                                        {"ROOT", "CL_PROGRAM_SOURCE"},
                                        {"ROOT/OPENCL", "CL_PROGRAM_SOURCE"}}) {
            checks.expect(
                program->get_property(path)->is_empty() && program->get_child_names(path).empty(),
                "a path of " + std::to_string(path.size()) + " elements answers");
        }
        // The intermediate language node is empty exactly on versions before 2.1.
        checks.expect(program->get_property({"ROOT", "OPENCL", "CL_PROGRAM_IL"})->is_empty() ==
                          (version::index < 4),
                      "the intermediate language");
    });
}

TYPED_TEST(BuiltinProgramTreeTest, NeverBuiltFailsWhereOpenCLDoes) {
    using version = TypeParam;
    // The program is made from the first device's builtin kernels and never built. ROOT and
    // USER_LABEL still answer, but KERNEL_NAMES throws.
    this->run([](child_checks& checks, auto& s) {
        auto builtin = s.context.create_program_from_builtin_kernels(
            s.devices, s.devices.front().built_in_kernels());
        typename version::program_owner program(std::move(builtin), "Builtin Kernels");
        const auto root = program.get_property({"ROOT"});
        checks.expect(!root->is_empty(), "ROOT does not answer");
        checks.expect(texts_of(*root->get_child_property_by_name("USER_LABEL")) ==
                          std::vector<std::string>{"Builtin Kernels"},
                      "the label");
        checks.expect(message_of<common::invalid_program_executable>(
                          [&] { root->get_child_property_by_name("KERNEL_NAMES"); }) == not_built,
                      "the kernel names do not fail as OpenCL does");
        // text stays "none" unless property_tree_text returns, so the check afterwards proves the
        // throw left no partial tree string.
        std::string text = "none";
        checks.expect(message_of<common::invalid_program_executable>([&] {
                          text = property_tree_text(root, true, true, true, true, true, true);
                      }) == not_built,
                      "the whole tree does not fail");
        checks.expect(text == "none", "a tree string was returned");
    });
}

TYPED_TEST(IntermediateLanguageTreeTest, AnsweredByTheLayerComesBackByteForByte) {
    // The length argument keeps the embedded zero byte that a C-string constructor would stop at.
    const std::string il("\x03\x02\x23\x07\x00\x01\x05\x00\xff\x10", 10);
    // Configured on child_ before run, so the layer answers these bytes for CL_PROGRAM_IL in the
    // child.
    this->child_.config().answer_bytes("clGetProgramInfo", CL_PROGRAM_IL, il);
    this->run([&](child_checks& checks, auto& s) {
        const auto program = TestFixture::built(s);
        const auto node = program->get_property({"ROOT", "OPENCL", "CL_PROGRAM_IL"});
        checks.expect(bytes_of(*node) == std::vector<unsigned char>(il.begin(), il.end()),
                      "the intermediate language differs");
    });
}

TEST(ProgramTreeTwoDevicesTest, TwoBinariesFailTheBinaryNodeAlone) {
    using version = opencl_1_2_objects;
    test::layer_child child;
    child.config().present_all(version::presented);
    // The environment makes PoCL offer two pthread devices, so the build yields one binary per
    // device.
    child.set("POCL_DEVICES", "pthread pthread");
    const test::child_result result = child.run([] {
        child_checks checks;
        const auto devices = version::devices();
        checks.expect(devices.size() == 2, "two devices");
        auto context = version::create_context(devices);
        auto built = context.create_program_from_source(tree_test_source);
        built.build(devices, "", nullptr, nullptr);
        version::program_owner program(std::move(built), "two");
        // The binary node throws when there are two binaries. The source check below shows the
        // failure stays at that node.
        checks.expect(message_of<std::runtime_error>([&] {
                          program.get_property({"ROOT", "OPENCL", "CL_PROGRAM_BINARY"});
                      }) ==
                          "Expected a single device binary, but multiple were found.  Please "
                          "file a bug report.",
                      "two binaries make a node");
        checks.expect(texts_of(*program.get_property({"ROOT", "OPENCL", "CL_PROGRAM_SOURCE"})) ==
                          std::vector<std::string>{tree_test_source},
                      "the source does not answer");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
}  // namespace norvel::talvo::library
