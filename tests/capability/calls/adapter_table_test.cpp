// Every adapter of every version, through the layer's scripted mode: each block field must
// arrive as the OpenCL parameter of the same name (taken from the OpenCL prototypes, not from
// libqv's own rows), and the scripted return value and error code must come back at the
// block's result and error offsets, with no other byte of the block touched. Each field holds
// a value no other field holds, so a swapped pair shows.
#include "capability_call_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvel::test {
namespace {

using qv::opencl_function;

// A field of an argument block: its name and where it sits, as byte offset and width.
struct block_field {
    std::string name;
    std::size_t offset;
    std::size_t width;
};

// The layout of one function's block: total size, optional result and error slots, and the
// parameter fields.
struct block_row {
    std::string function;
    std::size_t size;
    std::optional<block_field> result;
    std::optional<block_field> error;
    std::vector<block_field> fields;
};

// Expands the argument-block table through these macros into a map keyed by function name; an
// error slot is always 4 bytes wide.
std::map<std::string, block_row> block_rows() {
    std::map<std::string, block_row> rows;
#define QV_FIELD(name, offset, width) \
    block_field {                     \
#name, offset, width          \
    }
#define QV_RESULT(offset, width) std::optional<block_field>(block_field{"result", offset, width})
#define QV_NO_RESULT std::optional<block_field>()
#define QV_ERROR(offset) std::optional<block_field>(block_field{"error", offset, 4})
#define QV_NO_ERROR std::optional<block_field>()
#define QV_ARGUMENT_BLOCK(function, size, result, error, ...) \
    rows[#function] = block_row{#function, size, result, error, {__VA_ARGS__}};
#include "qv_argument_blocks.def"
    return rows;
}

struct prototype {
    std::string returns;
    std::vector<std::string> parameters;
};

// The OpenCL prototypes as the layer exports them.
std::map<std::string, prototype> prototypes() {
    std::map<std::string, prototype> result;
    // Takes the stringified, parenthesised parameter list, drops the first and last characters,
    // splits on commas and trims leading spaces; "(a, b)" gives {"a", "b"}, and "()" gives one
    // empty piece, which is dropped.
    const auto split = [](std::string list) {
        std::vector<std::string> names;
        list = list.substr(1, list.size() - 2);
        std::size_t start = 0;
        // `<=` lets the piece after the last comma through; `start` then passes the end and the
        // loop stops.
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

// Distinct per row and per field: row and offset are ORed into the low bits over a base chosen by
// width, so row 3, offset 16 gives 0x40000310 at width 4 and 0x5E5E000000000310 at width 8.
uint64_t sentinel(std::size_t row, const block_field& field) {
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

// The bytes fill the value from its first byte and the rest stays zero, so a 4-byte read can be
// compared after a cast to int32_t.
uint64_t read_bytes(const unsigned char* at, std::size_t width) {
    uint64_t value = 0;
    std::memcpy(&value, at, width);
    return value;
}

TEST(CapabilityCallAdapters, EveryFieldReachesItsParameterAndTheResultsComeBack) {
    const std::map<std::string, block_row> rows = block_rows();
    const std::map<std::string, prototype> opencl = prototypes();
    layer_child layer;
    const std::string call_log = layer.log_calls();

    opencl_layer_config& config = layer.config();
    // Six scripted devices, one per version, all on one platform.
    config.scripted().add_platform();
    for (const char* version : {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"}) {
        config.add_device(std::string("OpenCL ") + version + " scripted");
    }
    std::vector<std::string> names;
// A name's index in `names` is its opencl_function value, used below as the row for both the
// sentinels and the command ids.
#define QV_OPENCL_FUNCTION(name, ...) names.push_back(#name);
#include "qv_opencl_functions.def"
    // Functions without a block row are skipped; the scripted return value follows the prototype's
    // return type, and every function gets an error code.
    for (std::size_t row = 0; row < names.size(); ++row) {
        if (!rows.contains(names[row]))
            continue;
        const std::string& returns = opencl.at(names[row]).returns;
        if (returns == "cl_int")
            config.return_value(names[row], static_cast<uint64_t>(scripted_status(row)));
        else if (returns != "void")
            config.return_value(names[row], scripted_handle(row));
        config.errcode(names[row], scripted_errcode(row));
    }

    const child_result child = run_on_layer(layer, [&] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_EQ(devices.size(), 6u);
        // The baseline lets each capability call be checked to add exactly one logged OpenCL call.
        std::size_t calls_so_far = read_call_log(call_log).size();
        for (const served_device& device : devices) {
            for (std::size_t row = 0; row < names.size(); ++row) {
                const uint64_t id =
                    qv::command_ids::get(device.version_index, static_cast<opencl_function>(row));
                // An id of 0 means this version's table has no such function.
                if (id == 0)
                    continue;
                const std::string& function = names[row];
                SCOPED_TRACE(function + " in version index " +
                             std::to_string(device.version_index));
                ASSERT_TRUE(rows.contains(function));
                const block_row& layout = rows.at(function);
                const prototype& proto = opencl.at(function);

                alignas(8) std::array<unsigned char, 128> block;
                // 0xCC marks the bytes no field covers, so any stray write shows in the final
                // comparison with `before`.
                block.fill(0xCC);
                ASSERT_LE(layout.size, block.size());
                std::map<std::string, uint64_t> placed;
                for (const block_field& field : layout.fields) {
                    const uint64_t value = sentinel(row, field);
                    std::memcpy(block.data() + field.offset, &value, field.width);
                    placed[field.name] = value;
                }
                const auto before = block;

                std::vector<uint64_t> expected_arguments;
                for (const std::string& parameter : proto.parameters) {
                    // errcode_ret must be passed as the address of the block's own error slot;
                    // every other parameter must arrive as the sentinel placed in the field of the
                    // same name.
                    if (parameter == "errcode_ret") {
                        ASSERT_TRUE(layout.error.has_value());
                        expected_arguments.push_back(
                            reinterpret_cast<uintptr_t>(block.data() + layout.error->offset));
                    } else {
                        ASSERT_TRUE(placed.contains(block_field_name(parameter))) << parameter;
                        expected_arguments.push_back(placed.at(block_field_name(parameter)));
                    }
                }

                // A null error record pointer is passed, so failures here are seen only through
                // the status.
                ASSERT_EQ(qv_call_capability(device.handle, id, block.data(), nullptr), QV_SUCCESS);
                const std::vector<logged_call> calls = read_call_log(call_log);
                ASSERT_EQ(calls.size(), calls_so_far + 1) << "one capability call, one OpenCL call";
                calls_so_far = calls.size();
                EXPECT_EQ(calls.back().function, function);
                EXPECT_EQ(calls.back().arguments, expected_arguments);

                auto after = block;
                // The result and error bytes are copied back from `before` into `after`, so the
                // final comparison covers only the bytes that must stay untouched.
                if (layout.result) {
                    const uint64_t result =
                        read_bytes(block.data() + layout.result->offset, layout.result->width);
                    // A cl_int result is compared as int32_t, since only the low four bytes carry
                    // the status.
                    if (proto.returns == "cl_int") {
                        EXPECT_EQ(static_cast<int32_t>(result), scripted_status(row));
                    } else {
                        EXPECT_EQ(result, scripted_handle(row));
                    }
                    std::memcpy(after.data() + layout.result->offset,
                                before.data() + layout.result->offset, layout.result->width);
                } else {
                    EXPECT_EQ(proto.returns, "void");
                }
                if (layout.error) {
                    EXPECT_EQ(
                        static_cast<int32_t>(read_bytes(block.data() + layout.error->offset, 4)),
                        scripted_errcode(row));
                    std::memcpy(after.data() + layout.error->offset,
                                before.data() + layout.error->offset, 4);
                }
                EXPECT_EQ(after, before) << "bytes besides result and error changed";
            }
        }
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

}  // namespace
}  // namespace norvel::test
