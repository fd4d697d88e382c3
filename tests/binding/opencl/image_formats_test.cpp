// The supported-image-format query against a test double of libqv's call function, for what no
// real device shows: an implementation that writes fewer formats than it first counted. Only
// the formats OpenCL reports as written come back, never zeroed room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "libqv_argument_blocks.h"
#include "opencl/opencl_1_0/memory_factories.h"

namespace cl = norvel::quarn::opencl_1_0;

namespace {

constexpr cl::image_format rgba8{0x10B5, 0x10DA};

// The double's answers: the count of the first call, then how many formats the second writes
// and reports.
std::uint32_t counted = 0;
std::uint32_t written = 0;
int calls = 0;

}  // namespace

// Visible to the binding library, which calls libqv through them.
#define NORVEL_TEST_DOUBLE extern "C" __attribute__((visibility("default")))

NORVEL_TEST_DOUBLE void qv_close_call_handle(qv_call_handle*) {}

NORVEL_TEST_DOUBLE qv_status qv_call_capability(qv_call_handle*, std::uint64_t,
                                                void* argument_block, qv_error_record**) {
    auto& block = *static_cast<qv::argument_blocks::clGetSupportedImageFormats*>(argument_block);
    ++calls;
    if (block.image_formats == nullptr) {
        *block.num_image_formats = counted;
    } else {
        auto* formats = reinterpret_cast<cl::image_format*>(block.image_formats);
        std::fill_n(formats, std::min(written, block.num_entries), rgba8);
        if (block.num_image_formats != nullptr) {
            *block.num_image_formats = written;
        }
    }
    block.result = 0;
    return QV_SUCCESS;
}

namespace {

struct format_case {
    std::uint32_t counted;
    std::uint32_t written;
    std::size_t listed;
    int calls;
};

TEST(ImageFormats, ListsAsManyFormatsAsOpenCLWrote) {
    // Should an implementation report more than the room it was given, only the room is read.
    const std::vector<format_case> cases{{0, 0, 0, 1}, {4, 4, 4, 2}, {4, 2, 2, 2}, {4, 6, 4, 2}};
    // Any non-null handle: the double never reads it.
    const qv::call_handle handle(reinterpret_cast<qv_call_handle*>(1));
    for (const format_case& c : cases) {
        counted = c.counted;
        written = c.written;
        calls = 0;
        const std::vector<cl::image_format> formats =
            cl::internal::get_image_formats(handle, nullptr, 0, 0x10F1);
        EXPECT_EQ(formats.size(), c.listed) << c.counted << " counted, " << c.written;
        EXPECT_TRUE(std::all_of(formats.begin(), formats.end(),
                                [](const cl::image_format& f) { return f == rgba8; }));
        EXPECT_EQ(calls, c.calls);
    }
}

}  // namespace
