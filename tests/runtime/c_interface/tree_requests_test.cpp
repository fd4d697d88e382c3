// The property trees of devices, programs and kernels read through the C functions alone, on
// PoCL presented as OpenCL 1.2: names the trees do not know, an unknown string format, an
// OpenCL query failing in the middle of a whole tree, and a kernel's global size on a device
// with an address width it cannot count. Each case runs in a child process.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "c_requests.h"
#include "child_checks.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_child.h"

namespace {

using norvel::test::child_checks;
using norvel::test::read_error;

// The parameter the third test makes clGetDeviceInfo answer with 16 in place of the device's own
// value.
constexpr std::uint32_t device_address_bits = 0x100D;  // CL_DEVICE_ADDRESS_BITS
// The status the second test's failing clGetDeviceInfo call returns.
constexpr std::int32_t out_of_resources = -5;          // CL_OUT_OF_RESOURCES

// One kernel, "put", which the scene builds and looks up by name; the third test expects
// KERNEL_NAME to read back exactly "put".
const char* const kernels = "__kernel void put(__global int* out) { out[0] = 1; }\n";

// The accepted text format; kind_3 in the first test differs from it only in the first field and
// is refused, so that field selects the kind of string.
const talvo_abi_property_tree_string_format_s whole_text{1, 1, 1, 1, 1, 1, 1};

// The device, the program of the kernel and the kernel, with their ROOT records; all released
// when the scene goes.
struct scene : norvel::test::kernel_scene {
    // Each root stays null unless its get call succeeds.
    talvo_abi_property_s* device_root = nullptr;
    talvo_abi_property_s* program_root = nullptr;
    talvo_abi_property_s* kernel_root = nullptr;

    // The && chain stops at the first failing get, so a failed device root leaves the program and
    // kernel roots unasked and null, all under one expectation.
    explicit scene(child_checks& checks) : kernel_scene(checks, kernels, "put") {
        checks.expect(
            talvo_abi_get_device_root_property(nullptr, device(), &device_root, nullptr) == 0 &&
                talvo_abi_get_program_root_property(nullptr, build->program, &program_root,
                                                    nullptr) == 0 &&
                talvo_abi_get_kernel_root_property(nullptr, kernel, &kernel_root, nullptr) == 0,
            "the three roots");
    }
    // Frees all three with the same call, whether or not each get succeeded.
    ~scene() {
        for (talvo_abi_property_s* root : {device_root, program_root, kernel_root})
            talvo_abi_free_property(nullptr, root);
    }
};

// Runs the body on a scene in the child on PoCL presented as 1.2.
void run_scene(norvel::test::layer_child& child,
               const std::function<void(child_checks&, scene&)>& body) {
    norvel::test::run_on_scene(child, body);
}

// The child of that name, which the test frees.
talvo_abi_property_s* child_of(talvo_abi_property_s* parent, const char* name) {
    // The status and error are dropped: callers judge the result by the record alone, and child
    // stays null if the call never sets it.
    talvo_abi_property_s* child = nullptr;
    talvo_abi_get_child_property_by_name(nullptr, parent, name, &child, nullptr);
    return child;
}

// A name a tree does not know, in wrong case, at the wrong depth or below a leaf, yields an empty
// record with status success rather than a failure, and only asking that record for its children
// fails, with -3.
TEST(TreeRequestsTest, UnknownNamesGiveTheEmptyRecordWhoseChildrenFail) {
    norvel::test::layer_child child;
    run_scene(child, [](child_checks& checks, scene& s) {
        struct bad_name {
            const char* what;
            talvo_abi_property_s* parent;
            std::vector<const char*> path;  // names below the parent; the last is the bad one
        };
        const bad_name cases[] = {
            {"device, unknown", s.device_root, {"NO_SUCH_NODE"}},
            {"device, wrong case", s.device_root, {"opencl"}},
            {"device, below a leaf", s.device_root, {"OPENCL", "CL_DEVICE_NAME", "EXTRA"}},
            {"program, wrong case", s.program_root, {"user_label"}},
            {"program, below a leaf", s.program_root, {"USER_LABEL", "EXTRA"}},
            {"kernel, wrong depth", s.kernel_root, {"CL_KERNEL_NUM_ARGS"}},
            {"kernel, below a leaf", s.kernel_root, {"KERNEL_NAME", "EXTRA"}},
        };
        for (const bad_name& c : cases) {
            // Holds every record made along the path, intermediate ones included, so each is freed
            // after the checks; the roots are not in it and stay with the scene.
            std::vector<talvo_abi_property_s*> made;
            talvo_abi_property_s* node = c.parent;
            // For "device, below a leaf" this walks OPENCL, then CL_DEVICE_NAME, then EXTRA, and
            // only the last, EXTRA, must be the empty record.
            for (const char* name : c.path) {
                node = child_of(node, name);
                made.push_back(node);
            }
            // The empty record: empty distinct_name, no data, data_type -1 and zero elements.
            checks.expect(node != nullptr && std::string(node->distinct_name).empty() &&
                              node->has_data == 0 && node->data_type == -1 &&
                              node->num_elements == 0,
                          std::string(c.what) + ": not the empty record");
            talvo_abi_property_array_s* children = nullptr;
            talvo_abi_error_s* error = nullptr;
            const talvo_abi_status status =
                talvo_abi_get_all_children_properties(nullptr, node, &children, &error);
            // Read before the check so the message can appear in the failure text.
            const std::string message = read_error(error).message;
            checks.expect(status == -3 && children == nullptr &&
                              message ==
                                  "Expected property to have a valid pointer to an object "
                                  "inherited from property_interface.",
                          std::string(c.what) + ": children gave " + std::to_string(status) +
                              " \"" + message + "\"");
            for (talvo_abi_property_s* record : made)
                talvo_abi_free_property(nullptr, record);
        }

        const talvo_abi_property_tree_string_format_s kind_3{3, 1, 1, 1, 1, 1, 1};
        char* text = nullptr;
        talvo_abi_error_s* error = nullptr;
        // A format kind the renderer does not know is refused with -3, the same status as the
        // children request on an empty record, and leaves text null.
        const talvo_abi_status status =
            talvo_abi_get_property_tree_string(nullptr, s.device_root, &kind_3, &text, &error);
        checks.expect(status == -3 && text == nullptr &&
                          read_error(error).message ==
                              "talvo_abi_get_property_tree_string: Unknown property tree string "
                              "format provided.",
                      "format kind 3");
    });
}

// The whole device tree as text, with the n-th clGetDeviceInfo of the process failing, where n
// falls inside the rendering: found by a first run that counts the calls made before it.
TEST(TreeRequestsTest, AFailedDeviceQueryGivesNoStringAndTheNextOneWorks) {
    // The number of clGetDeviceInfo calls a child makes up to the point where the scene's body
    // starts.
    std::size_t before = 0;
    {
        // A separate child, with call logging, whose body runs in another process and so cannot
        // set before directly; it passes the count back through a file in its directory.
        norvel::test::layer_child counting;
        const std::string log = counting.log_calls();
        const std::string count_file = counting.directory() + "/count.txt";
        run_scene(counting, [&](child_checks&, scene&) {
            // A mark of 0 takes every call logged since the child started.
            std::size_t mark = 0;
            std::size_t queries = 0;
            for (const std::string& function : norvel::test::calls_since(log, mark))
                queries += function == "clGetDeviceInfo" ? 1 : 0;
            std::ofstream(count_file) << queries;
        });
        std::ifstream(count_file) >> before;
    }
    // Also catches a count file that was never written or could not be read, which leaves before
    // at 0.
    ASSERT_GT(before, 0u);

    norvel::test::layer_child child;
    // The call numbered before + 10 fails, the tenth clGetDeviceInfo after the scene is ready; if
    // building the scene took 40 queries, the 50th fails. This relies on the second child making
    // the same calls before its body.
    child.config().fail_call("clGetDeviceInfo", before + 10, out_of_resources);
    run_scene(child, [](child_checks& checks, scene& s) {
        char* text = nullptr;
        talvo_abi_error_s* error = nullptr;
        // A failing OpenCL query surfaces as -4, not the -3 of a refused argument.
        checks.expect(talvo_abi_get_property_tree_string(nullptr, s.device_root, &whole_text, &text,
                                                         &error) == -4,
                      "the failing rendering is not -4");
        checks.expect(text == nullptr, "a string was returned");
        // Only the status and the null text are checked; the error's message is not.
        read_error(error);
        // Only the one numbered call is made to fail, so a later rendering, here with no error
        // out-parameter, succeeds and contains the device name line.
        checks.expect(
            talvo_abi_get_property_tree_string(nullptr, s.device_root, &whole_text, &text,
                                               nullptr) == 0 &&
                text != nullptr &&
                std::string(text).find("Name          : CL_DEVICE_NAME\n") != std::string::npos,
            "the next rendering fails");
        talvo_abi_free_property_tree_string(nullptr, text);
    });
}

TEST(TreeRequestsTest, SixteenAddressBitsFailTheKernelsGlobalSize) {
    norvel::test::layer_child child;
    // Only the CL_DEVICE_ADDRESS_BITS query is answered with 16; all other device queries keep
    // their real answers.
    child.config().answer_value("clGetDeviceInfo", device_address_bits, std::uint32_t{16});
    run_scene(child, [](child_checks& checks, scene& s) {
        talvo_abi_property_s* size = nullptr;
        talvo_abi_error_s* error = nullptr;
        // Reading MAX_GLOBAL_WORK_SIZE needs 32 or 64 address bits, so 16 makes the lookup fail
        // with -4 and no record.
        const talvo_abi_status status = talvo_abi_get_child_property_by_name(
            nullptr, s.kernel_root, "MAX_GLOBAL_WORK_SIZE", &size, &error);
        const std::string message = read_error(error).message;
        checks.expect(status == -4 && size == nullptr &&
                          message ==
                              "Expected the number of address bits for the device to be 32 or "
                              "64, but read 16",
                      "global size gave " + std::to_string(status) + " \"" + message + "\"");
        // The failure is confined to that one node: the kernel's other nodes still read normally.
        talvo_abi_property_s* name = child_of(s.kernel_root, "KERNEL_NAME");
        // data is read as an array of C strings whose single element is the kernel name.
        checks.expect(name != nullptr && name->num_elements == 1 &&
                          std::string(static_cast<const char* const*>(name->data)[0]) == "put",
                      "the kernel's other nodes still answer");
        talvo_abi_free_property(nullptr, name);
    });
}

}  // namespace
