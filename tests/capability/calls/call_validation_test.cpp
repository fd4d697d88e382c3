// What qv_call_capability refuses, in every OpenCL version: ids outside the version's table,
// handles libqv did not make, and missing blocks. Refused calls reach no OpenCL function.
#include "capability_call_support.h"
#include "expected_capability_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace norvel::test {
namespace {

// One scripted device of each version on one platform, device n of version index n.
opencl_layer_config one_device_per_version() {
    // The scripted devices are added in version order, which the test uses to tie device number to
    // version index.
    opencl_layer_config config;
    config.scripted().add_platform();
    for (const char* version : {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"}) {
        config.add_device(std::string("OpenCL ") + version + " scripted");
    }
    return config;
}

TEST(CapabilityCallValidation, RefusesWhatNoTableHoldsAndCallsNothing) {
    const expected_command_ids expected = read_expected_command_ids();
    layer_child layer;
    layer.config() = one_device_per_version();
    const std::string call_log = layer.log_calls();
    const child_result child = run_on_layer(layer, [&] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_EQ(devices.size(), 6u);
        const std::size_t calls_at_start = read_call_log(call_log).size();
        for (const served_device& device : devices) {
            const int v = device.version_index;
            SCOPED_TRACE("version index " + std::to_string(v));
            // Device numbers start at 1 and version indexes at 0.
            ASSERT_EQ(v, static_cast<int>(device.number) - 1);
            const auto at = static_cast<std::size_t>(v);
            const uint64_t valid = expected.by_function.at("clFinish")[at];
            // Each id lies outside the version's table in a different way; those with `valid`
            // added show that the high bits are checked and not just the low 32 bits.
            const std::array<uint64_t, 7> invalid_ids{
                0,
                expected.reserved[at],
                expected.highest[at] + 1,
                uint64_t{1} << 32,
                (uint64_t{1} << 32) + valid,  // a valid id in the low 32 bits
                (uint64_t{1} << 63) + valid,
                UINT64_MAX,
            };
            for (const uint64_t id : invalid_ids) {
                alignas(8) std::array<unsigned char, 128> block;
                block.fill(0xA5);
                const auto before = block;
                // The error pointer starts out non-null and pointing into the block; a refused id
                // must set it to nullptr and leave every byte of the block unchanged.
                auto* error = reinterpret_cast<qv_error_record*>(&block);
                EXPECT_EQ(qv_call_capability(device.handle, id, block.data(), &error),
                          QV_INVALID_COMMAND_ID)
                    << "id " << id;
                EXPECT_EQ(error, nullptr);
                EXPECT_EQ(block, before) << "id " << id;
            }
            qv::argument_blocks::clFinish finish{.command_queue = nullptr, .result = 1};
            // A valid id with a null block is refused too.
            EXPECT_EQ(qv_call_capability(device.handle, valid, nullptr, nullptr),
                      QV_UNRECOVERABLE_ERROR);

            qv::argument_blocks::call_handle_device_query query{};
            EXPECT_EQ(qv_call_capability(device.handle, expected.call_handle_device_query[at],
                                         &query, nullptr),
                      QV_SUCCESS);
            // The query on scripted platform 0 must give back device v, the same device the call
            // handle carries.
            EXPECT_EQ(query.device, as_handle<_qv_cl_device_id>(
                                        scripted_device_handle(0, static_cast<std::size_t>(v))));
            EXPECT_EQ(query.device, device.handle->cl_device);

            // A handle holding the real device but not made by libqv must be refused, and
            // finish.result staying 1 shows the block was not written.
            qv_call_handle forged{device.handle->cl_device, 1000 + device.number};
            EXPECT_EQ(qv_call_capability(&forged, valid, &finish, nullptr), QV_UNRECOVERABLE_ERROR);
            EXPECT_EQ(finish.result, 1);
        }
        qv::argument_blocks::clFinish finish{.command_queue = nullptr, .result = 1};
        auto* error = reinterpret_cast<qv_error_record*>(&finish);
        EXPECT_EQ(qv_call_capability(nullptr, 1, &finish, &error), QV_UNRECOVERABLE_ERROR);
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(finish.result, 1);
        // Every refusal above happens before any OpenCL function is reached, so the log must not
        // have grown.
        EXPECT_EQ(read_call_log(call_log).size(), calls_at_start)
            << "a refused call reached OpenCL";
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

}  // namespace
}  // namespace norvel::test
