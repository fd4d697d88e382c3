// The info-query shapes on their real road: a raw info call through libqv to a PoCL device
// that the OpenCL test layer presents as OpenCL 1.2, with the layer answering chosen device
// queries with chosen bytes or sizes. One child process runs every case of the table; the
// layer's call log tells how many calls each query made.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/info_functions.h"
#include "common/info_shapes.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace internal = norvel::quarn::internal;
namespace test = norvel::test;

namespace {

using device_call = internal::raw_info_call<2, internal::device_info>;

// One row of the table. Every row uses its own param, so the call log's count for that param
// belongs to this row alone.
struct layer_case {
    const char* name;
    std::uint32_t param;
    // Sets up the layer's answer to the query.
    std::function<void(test::opencl_layer_config&, std::uint32_t)> answer;
    // Runs the shape on the device and shows what it gave back.
    std::function<std::string(const device_call&, std::uint32_t)> read;
    // The value as the row's read function renders it, or the failure text. An invalid_value
    // failure carries the "invalid_value: " prefix that outcome_of adds.
    std::string expected;
    std::size_t calls;  // clGetDeviceInfo calls made for the query
};

// Returns a setup step that makes the layer answer the query with these exact bytes. Callers build
// the string with an explicit length, so zero bytes inside it survive.
auto bytes(std::string value) {
    return [value](test::opencl_layer_config& config, std::uint32_t param) {
        config.answer_bytes("clGetDeviceInfo", param, value);
    };
}

// Returns a setup step that makes the layer report this size for the query. With 0, the rows
// expect either an empty result or a size failure, depending on the shape.
auto reported_size(std::size_t size) {
    return [size](test::opencl_layer_config& config, std::uint32_t param) {
        config.answer_size("clGetDeviceInfo", param, size);
    };
}

// A size mismatch throws before to_string runs, so the row then compares the exception text
// instead.
template <typename T>
std::string scalar(const device_call& call, std::uint32_t param) {
    return std::to_string(internal::get_info_scalar<T>(call, param));
}

// The quotes make an empty string show as '' and keep inner zero bytes inside the compared text.
std::string text(const device_call& call, std::uint32_t param) {
    return "'" + internal::get_info_string(call, param) + "'";
}

// Only the element count is shown, because the array rows check how many 8-byte words came back.
std::string words(const device_call& call, std::uint32_t param) {
    return std::to_string(internal::get_info_array<std::uint64_t>(call, param).size()) + " words";
}

// The fixed-array shape yields exactly three values, joined with commas; "5,6,7" for the
// fixed_array row.
std::string three_sizes(const device_call& call, std::uint32_t param) {
    const auto sizes = internal::get_info_fixed_array<std::uint64_t, 3>(call, param);
    return std::to_string(sizes[0]) + "," + std::to_string(sizes[1]) + "," +
           std::to_string(sizes[2]);
}

// Copies the eight bytes of value in host byte order. The layer hands them back to the same
// process, so eight_bytes(3) + eight_bytes(4) reads back as the words 3 and 4.
std::string eight_bytes(std::uint64_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 8);
}

// Most rows cost a probe plus a fetch, so their call count is 2. A reported size of 0 ends a text
// query after the probe, and a size of 12 is rejected after the probe because it is not a multiple
// of 8; each of those rows counts 1.
const std::vector<layer_case> cases = {
    {"scalar", 0x1002 /* CL_DEVICE_MAX_COMPUTE_UNITS */, bytes(std::string("\x07\0\0\0", 4)),
     scalar<std::uint32_t>, "7", 2},
    {"scalar_of_no_size", 0x1010 /* CL_DEVICE_MAX_MEM_ALLOC_SIZE */, reported_size(0),
     scalar<std::uint64_t>,
     "OpenCL implementation did not provide expected size of data.  Expected: 8 bytes, but "
     "implementation provided 0 bytes.",
     2},
    {"scalar_of_wrong_size", 0x1004 /* CL_DEVICE_MAX_WORK_GROUP_SIZE */,
     bytes(std::string(4, '\x01')), scalar<std::uint64_t>,
     "OpenCL implementation did not provide expected size of data.  Expected: 8 bytes, but "
     "implementation provided 4 bytes.",
     2},
    // The room offered is refused by the implementation itself.
    {"scalar_larger_than_its_room", 0x1001 /* CL_DEVICE_VENDOR_ID */, bytes(eight_bytes(1)),
     scalar<std::uint32_t>, "invalid_value: One of the values is not valid.", 2},
    {"text_of_size_zero", 0x102B /* CL_DEVICE_NAME */, reported_size(0), text, "''", 1},
    {"text_of_terminator_only", 0x102C /* CL_DEVICE_VENDOR */, bytes(std::string(1, '\0')), text,
     "''", 2},
    {"text_without_terminator", 0x102D /* CL_DRIVER_VERSION */, bytes("abcd"), text, "'abc'", 2},
    {"text_with_inner_zero", 0x1030 /* CL_DEVICE_EXTENSIONS */, bytes(std::string("a\0b\0", 4)),
     text, "'" + std::string("a\0b", 3) + "'", 2},
    {"array_of_indivisible_size", 0x1044 /* CL_DEVICE_PARTITION_PROPERTIES */,
     bytes(std::string(12, '\0')), words,
     "Expected to read an array of values from the OpenCL implementation, but the size of the "
     "array is not evenly divisible by the size of array elements. Implementation reported "
     "size: 12 bytes, each element size is expected to be 8 bytes.",
     1},
    {"array_of_no_size", 0x1046 /* CL_DEVICE_PARTITION_TYPE */, reported_size(0), words, "0 words",
     2},
    {"array", 0x1045 /* CL_DEVICE_PARTITION_AFFINITY_DOMAIN */,
     bytes(eight_bytes(3) + eight_bytes(4)), words, "2 words", 2},
    {"fixed_array", 0x1005 /* CL_DEVICE_MAX_WORK_ITEM_SIZES */,
     bytes(eight_bytes(5) + eight_bytes(6) + eight_bytes(7)), three_sizes, "5,6,7", 2},
    {"fixed_array_of_wrong_size", 0x1003 /* CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS */,
     bytes(eight_bytes(5) + eight_bytes(6)), three_sizes,
     "Expected to read an array of 3 elements from the OpenCL implementation.  Implementation "
     "reported the array to be 16 bytes, but expected the array to be 24 bytes.",
     2},
};

// Turns values and the two expected failure types into text, so one comparison covers both. Other
// exception types are not caught here.
std::string outcome_of(const layer_case& c, const device_call& call) {
    try {
        return c.read(call, c.param);
    } catch (const quarn::common::invalid_value& e) {
        return std::string("invalid_value: ") + e.what();
    } catch (const quarn::common::bad_implementation& e) {
        return e.what();
    }
}

// For clGetDeviceInfo the second logged argument is the param name. at(1) throws if a logged call
// has fewer than two arguments.
std::size_t calls_for(const std::vector<test::logged_call>& log, std::uint32_t param) {
    std::size_t count = 0;
    for (const test::logged_call& call : log) {
        if (call.function == "clGetDeviceInfo" && call.arguments.at(1) == param)
            ++count;
    }
    return count;
}

TEST(InfoShapesThroughLibqv, FollowTheProtocolOnTheLayersAnswers) {
    test::layer_child child;
    // The layer is set up fully, including every row's answer, before the child starts.
    child.config().present_all("1.2");
    for (const layer_case& c : cases)
        c.answer(child.config(), c.param);
    // Call logging must be switched on before run, so that the child's calls are recorded.
    const std::string call_log = child.log_calls();
    const std::string outcomes_path = child.directory() + "/outcomes.txt";
    // Exit status 2 means discovery did not find exactly one device; 0 means every row was
    // written.
    const test::child_result result = child.run([&] {
        const std::vector<quarn::opencl_1_2::device> devices = quarn::opencl_1_2::get_all_devices();
        if (devices.size() != 1)
            return 2;
        const device_call call(quarn::generic::raw::get_call_handle(devices[0]),
                               quarn::opencl_1_2::raw::get_raw_device_id(devices[0]));
        std::ofstream outcomes(outcomes_path);
        for (const layer_case& c : cases)
            outcomes << outcome_of(c, call) << '\x1e';
        return 0;
    });
    // ASSERT stops here, so a failed child never leaves an incomplete outcomes file to be read.
    ASSERT_EQ(result.exit_status, 0) << result.output;

    std::istringstream outcomes(test::read_file(outcomes_path));
    const std::vector<test::logged_call> log = test::read_call_log(call_log);
    for (const layer_case& c : cases) {
        std::string outcome;
        // The outcomes are read back in the same order the child wrote them, so each one lines up
        // with its row.
        std::getline(outcomes, outcome, '\x1e');
        EXPECT_EQ(outcome, c.expected) << c.name;
        EXPECT_EQ(calls_for(log, c.param), c.calls) << c.name;
    }
}

// libqv's status is judged first: an id that the device's version does not have is refused
// before any OpenCL call, whatever the block holds.
TEST(InfoShapesThroughLibqv, AnIdTheDevicesVersionLacksRaisesInvalidCommandId) {
    test::layer_child child;
    child.config().present_all("1.2");
    const std::string call_log = child.log_calls();
    const test::child_result result = child.run([&] {
        const std::vector<quarn::opencl_1_2::device> devices = quarn::opencl_1_2::get_all_devices();
        // The first calls_since moves mark past the calls made during discovery. The final check
        // then sees only the calls made by the query.
        std::size_t mark = 0;
        test::calls_since(call_log, mark);
        // The sub-group query exists from OpenCL 2.1 on; its id is beyond 1.2's table.
        const internal::raw_info_call<4, internal::kernel_sub_group_info> call(
            quarn::generic::raw::get_call_handle(devices.at(0)), nullptr,
            quarn::opencl_1_2::raw::get_raw_device_id(devices.at(0)), std::size_t{0}, nullptr);
        try {
            internal::get_info_scalar<std::uint64_t>(call, 0x2033);
            // Status 3 means the query returned instead of raising invalid_command_id.
            return 3;
        } catch (const qv::invalid_command_id&) {
        }
        // Status 4 means some OpenCL call was logged after the mark even though libqv refused the
        // id.
        return test::calls_since(call_log, mark).empty() ? 0 : 4;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
