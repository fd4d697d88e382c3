// Every id of every version's command table, through the layer's scripted mode, against the
// hand-written tables of expected/: each id must reach the OpenCL function the table names
// there (the call log shows which), with each block field at its expected offset arriving as
// the OpenCL parameter of the same name (from the OpenCL prototypes), the scripted return value
// and error code coming back at the expected result and error offsets, and no other byte of
// the block touched. Id 0, the reserved id and the id after the highest reach nothing. Each
// field holds a value no other field holds, so a swapped pair shows.
#include "capability_call_support.h"
#include "expected_capability_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace norvel::test {
namespace {

struct prototype {
    std::string returns;
    std::vector<std::string> parameters;
};

// The OpenCL prototypes as the layer exports them.
std::map<std::string, prototype> prototypes() {
    std::map<std::string, prototype> result;
    const auto split = [](std::string list) {
        std::vector<std::string> names;
        list = list.substr(1, list.size() - 2);
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos)
                end = list.size();
            std::string name = list.substr(start, end - start);
            name.erase(0, name.find_first_not_of(' '));
            if (!name.empty())
                names.push_back(name);
            start = end + 1;
        }
        return names;
    };
#define OPENCL_LAYER_FUNCTION(returns, name, typed, names) \
    result[#name] = prototype{#returns, split(#names)};
#include "opencl_layer_functions.def"
    return result;
}

// The blocks keep the OpenCL 1.1 names of the rectangle origins.
std::string block_field_name(const std::string& parameter) {
    if (parameter == "buffer_origin")
        return "buffer_offset";
    if (parameter == "host_origin")
        return "host_offset";
    return parameter;
}

using block_bytes = std::array<unsigned char, 128>;

uint64_t sentinel(std::size_t row, const expected_field& field) {
    return field.width == 4 ? 0x40000000u | (row << 8) | field.offset
                            : 0x5E5E000000000000u | (row << 8) | field.offset;
}

// What the scripted layer returns and reports per function row.
int32_t scripted_status(std::size_t row) {
    return static_cast<int32_t>(0x3000 + row);
}
uint64_t scripted_handle(std::size_t row) {
    return 0x7E570000u + row * 0x10;
}
int32_t scripted_errcode(std::size_t row) {
    return -static_cast<int32_t>(0x2000 + row);
}

uint64_t read_bytes(const unsigned char* at, std::size_t width) {
    uint64_t value = 0;
    std::memcpy(&value, at, width);
    return value;
}

struct expectations {
    expected_command_ids ids = read_expected_command_ids();
    std::map<std::string, expected_block> blocks = read_expected_argument_blocks();
    std::map<std::string, prototype> opencl = prototypes();
    std::map<std::string, std::size_t> rows;  // a number per function, for distinct values

    expectations() {
        for (const auto& [function, block] : blocks)
            rows.emplace(function, rows.size());
    }
};

// Runs the function's id with a block laid out as expected and checks the OpenCL call and
// what came back.
void check_function(const expectations& expected, const served_device& device, uint64_t id,
                    const std::string& function, const std::string& call_log,
                    std::size_t& calls_so_far) {
    ASSERT_TRUE(expected.blocks.contains(function)) << "no expected block";
    ASSERT_TRUE(expected.opencl.contains(function)) << "no OpenCL prototype";
    const expected_block& layout = expected.blocks.at(function);
    const prototype& proto = expected.opencl.at(function);
    const std::size_t row = expected.rows.at(function);

    alignas(8) block_bytes block;
    block.fill(0xCC);
    std::map<std::string, uint64_t> placed;
    for (const expected_field& field : layout.fields) {
        if (field.name == "result" || field.name == "error" || field.name == "pad")
            continue;
        const uint64_t value = sentinel(row, field);
        std::memcpy(block.data() + field.offset, &value, field.width);
        placed[field.name] = value;
    }
    const block_bytes before = block;
    const expected_field* result = layout.find("result");
    const expected_field* error = layout.find("error");

    std::vector<uint64_t> expected_arguments;
    for (const std::string& parameter : proto.parameters) {
        if (parameter == "errcode_ret") {
            ASSERT_NE(error, nullptr);
            expected_arguments.push_back(reinterpret_cast<uintptr_t>(block.data() + error->offset));
        } else {
            ASSERT_TRUE(placed.contains(block_field_name(parameter))) << parameter;
            expected_arguments.push_back(placed.at(block_field_name(parameter)));
        }
    }

    ASSERT_EQ(qv_call_capability(device.handle, id, block.data(), nullptr), QV_SUCCESS);
    const std::vector<logged_call> calls = read_call_log(call_log);
    ASSERT_EQ(calls.size(), calls_so_far + 1) << "one capability call, one OpenCL call";
    calls_so_far = calls.size();
    EXPECT_EQ(calls.back().function, function);
    EXPECT_EQ(calls.back().arguments, expected_arguments);

    block_bytes after = block;
    if (result != nullptr) {
        const uint64_t value = read_bytes(block.data() + result->offset, result->width);
        if (layout.returns == "status") {
            EXPECT_EQ(result->width, 4u);
            EXPECT_EQ(static_cast<int32_t>(value), scripted_status(row));
        } else {
            EXPECT_EQ(result->width, 8u);
            EXPECT_EQ(value, scripted_handle(row));
        }
        std::memcpy(after.data() + result->offset, before.data() + result->offset, result->width);
    } else {
        EXPECT_EQ(layout.returns, "nothing");
    }
    if (error != nullptr) {
        EXPECT_EQ(static_cast<int32_t>(read_bytes(block.data() + error->offset, 4)),
                  scripted_errcode(row));
        std::memcpy(after.data() + error->offset, before.data() + error->offset, 4);
    }
    EXPECT_EQ(after, before) << "bytes besides result and error changed";
}

// An id that names no OpenCL function: the call-handle device query writes the device into the
// first 8 bytes; every other one is refused. Neither reaches OpenCL.
void check_other_id(const expectations& expected, const served_device& device, uint64_t id,
                    const std::string& call_log, std::size_t calls_so_far) {
    const auto v = static_cast<std::size_t>(device.version_index);
    alignas(8) block_bytes block;
    block.fill(0xCC);
    block_bytes after = block;
    if (id == expected.ids.call_handle_device_query[v]) {
        EXPECT_EQ(qv_call_capability(device.handle, id, block.data(), nullptr), QV_SUCCESS);
        std::memcpy(after.data(), &device.handle->cl_device, 8);
    } else {
        EXPECT_TRUE(id == 0 || id == expected.ids.reserved[v] || id > expected.ids.highest[v])
            << "an id the expected table leaves out";
        EXPECT_EQ(qv_call_capability(device.handle, id, block.data(), nullptr),
                  QV_INVALID_COMMAND_ID);
    }
    EXPECT_EQ(block, after);
    EXPECT_EQ(read_call_log(call_log).size(), calls_so_far) << "the id reached OpenCL";
}

// The records of libqv_argument_blocks.h as the compiler lays them out. Only the names of the
// records and their fields come from libqv's block table; its offsets are not used.
struct header_layout {
    std::size_t size = 0;
    std::vector<expected_field> fields;
};

std::map<std::string, header_layout> header_layouts() {
    std::map<std::string, header_layout> layouts;
#define QV_FIELD(name, offset, width)                     \
    expected_field {                                      \
#name, offsetof(block, name), sizeof(block::name) \
    }
#define QV_RESULT(offset, width) QV_FIELD(result, offset, width)
#define QV_NO_RESULT \
    expected_field {}
#define QV_ERROR(offset) QV_FIELD(error, offset, 4)
#define QV_NO_ERROR \
    expected_field {}
#define QV_ARGUMENT_BLOCK(function, size, result, error, ...)                          \
    layouts[#function] = [] {                                                          \
        using block = qv::argument_blocks::function;                                   \
        header_layout layout{sizeof(block), {result, error, __VA_ARGS__}};             \
        std::erase_if(layout.fields,                                                   \
                      [](const expected_field& field) { return field.name.empty(); }); \
        return layout;                                                                 \
    }();
#include "qv_argument_blocks.def"
    return layouts;
}

TEST(CapabilityCommandTable, EveryIdRunsItsFunctionWithItsBlockLayout) {
    const expectations expected;
    layer_child layer;
    const std::string call_log = layer.log_calls();

    opencl_layer_config& config = layer.config();
    config.scripted().add_platform();
    for (const char* version : {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"})
        config.add_device(std::string("OpenCL ") + version + " scripted");
    for (const auto& [function, row] : expected.rows) {
        const std::string& returns = expected.opencl.at(function).returns;
        if (returns == "cl_int")
            config.return_value(function, static_cast<uint64_t>(scripted_status(row)));
        else if (returns != "void")
            config.return_value(function, scripted_handle(row));
        config.errcode(function, scripted_errcode(row));
    }

    const child_result child = run_on_layer(layer, [&] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_EQ(devices.size(), 6u);
        std::size_t calls_so_far = read_call_log(call_log).size();
        for (const served_device& device : devices) {
            const int v = device.version_index;
            for (uint64_t id = 0; id <= expected.ids.highest[static_cast<std::size_t>(v)] + 1;
                 ++id) {
                const std::optional<std::string> function = expected.ids.function_of(v, id);
                SCOPED_TRACE("id " + std::to_string(id) + " (" + function.value_or("no function") +
                             ") in version index " + std::to_string(v));
                if (function)
                    check_function(expected, device, id, *function, call_log, calls_so_far);
                else
                    check_other_id(expected, device, id, call_log, calls_so_far);
            }
        }
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

// The ids and block records that clients (the binding) compile in from libqv's headers.
TEST(CapabilityCommandTable, TheClientHeadersHoldTheExpectedIdsAndLayouts) {
    const expected_command_ids expected = read_expected_command_ids();
    const std::map<std::string, qv::opencl_function> functions{
#define QV_OPENCL_FUNCTION(name, ...) {#name, qv::opencl_function::name},
#include "qv_opencl_functions.def"
    };
    for (const auto& [function, ids] : expected.by_function)
        EXPECT_TRUE(functions.contains(function)) << function << " is unknown to libqv";
    for (int v = 0; v < version_count; ++v) {
        SCOPED_TRACE("version index " + std::to_string(v));
        const auto at = static_cast<std::size_t>(v);
        for (const auto& [name, function] : functions) {
            const auto row = expected.by_function.find(name);
            const uint64_t id = row == expected.by_function.end() ? 0 : row->second[at];
            EXPECT_EQ(qv::command_ids::get(v, function), id) << name;
        }
        EXPECT_EQ(qv::command_ids::call_handle_device_query(v),
                  expected.call_handle_device_query[at]);
        EXPECT_EQ(qv::command_ids::reserved(v), expected.reserved[at]);
        EXPECT_EQ(qv::command_ids::highest(v), expected.highest[at]);
    }

    const std::map<std::string, expected_block> blocks = read_expected_argument_blocks();
    for (const auto& [function, layout] : header_layouts()) {
        SCOPED_TRACE(function);
        ASSERT_TRUE(blocks.contains(function)) << "a block with no expected layout";
        const expected_block& expected_layout = blocks.at(function);
        EXPECT_EQ(layout.size, expected_layout.size);
        std::size_t named = 0;
        for (const expected_field& field : expected_layout.fields)
            named += field.name == "pad" ? 0 : 1;
        EXPECT_EQ(layout.fields.size(), named) << "fields besides the expected ones";
        for (const expected_field& field : layout.fields) {
            const expected_field* wanted = expected_layout.find(field.name);
            ASSERT_NE(wanted, nullptr) << field.name;
            EXPECT_EQ(field.offset, wanted->offset) << field.name;
            EXPECT_EQ(field.width, wanted->width) << field.name;
        }
    }
}

}  // namespace
}  // namespace norvel::test
