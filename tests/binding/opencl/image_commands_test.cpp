// Image commands of every version run on PoCL through the test layer on an RGBA image of 8-bit
// channels: writes, reads, copies between images and to and from buffers, maps and (1.2 on)
// fills move exactly the bytes of the regions they name.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "launch_fixture.h"

namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

constexpr generic::image_format rgba8{0x10B5, 0x10DA};  // CL_RGBA, CL_UNSIGNED_INT8
// A row is 8 pixels of 4 bytes, 32 bytes, and the 4 rows make 128 bytes.
constexpr unsigned long width = 8;
constexpr unsigned long height = 4;
constexpr unsigned long pixel_bytes = 4;
constexpr unsigned long row_bytes = width * pixel_bytes;
constexpr std::size_t image_bytes = row_bytes * height;
constexpr generic::image_triple origin{0, 0, 0};
// A region of the whole image: every column and row of one slice.
constexpr generic::image_triple whole{width, height, 1};

// Each byte is start plus 5 per index, wrapping past 255 (start 3 gives 3, 8, 13, ... and index 51
// gives 2). Neighbouring bytes differ, so a byte moved to the wrong place shows up.
std::vector<unsigned char> numbered_bytes(std::size_t size, unsigned char start) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(start + i * 5);
    }
    return bytes;
}

template <typename Version>
class ImageCommands : public ::testing::Test {};
TYPED_TEST_SUITE(ImageCommands, test::all_versions, test::version_names);

// The bytes go from image to image, then to a buffer at an offset, back to a third image and
// finally to the host.
TYPED_TEST(ImageCommands, CopiesThroughImagesAndBuffersRoundTripByteForByte) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        auto first =
            p.in.create_image_2d(test::read_write_memory, rgba8, width, height, 0, nullptr);
        auto second =
            p.in.create_image_2d(test::read_write_memory, rgba8, width, height, 0, nullptr);
        auto third =
            p.in.create_image_2d(test::read_write_memory, rgba8, width, height, 0, nullptr);
        // The buffer holds 256 plus 128 bytes, so the image bytes take bytes 256 through 383.
        constexpr unsigned long buffer_offset = 256;
        auto buffer =
            p.in.create_buffer(test::read_write_memory, buffer_offset + image_bytes, nullptr);
        const std::vector<unsigned char> written = numbered_bytes(image_bytes, 3);

        // image -> image -> buffer (at an offset) -> image -> host
        queue.enqueue_command_without_event(
            generic::write_image<traits>(first, true, origin, whole, row_bytes, 0, written.data()));
        // Copies the whole image from first to second at the same origin.
        queue.enqueue_command_without_event(
            generic::copy_image<traits>(first, second, origin, origin, whole));
        queue.enqueue_command_without_event(
            generic::copy_image_to_buffer<traits>(second, buffer, origin, whole, buffer_offset));
        queue.enqueue_command_without_event(
            generic::copy_buffer_to_image<traits>(buffer, third, buffer_offset, origin, whole));
        // Row and slice pitches of 0 ask for tightly packed rows, so the host copy compares
        // directly with written.
        std::vector<unsigned char> read(image_bytes, 0);
        queue.enqueue_command_without_event(
            generic::read_image<traits>(third, true, origin, whole, 0, 0, read.data()));
        checks.expect(read == written, "the bytes read back are the bytes written");

        std::vector<unsigned char> in_buffer(image_bytes, 0);
        // Reads the buffer at the offset, showing the image bytes were copied there and not to
        // byte 0.
        queue.enqueue_command_without_event(generic::read_buffer<traits>(
            buffer, true, buffer_offset, image_bytes, in_buffer.data()));
        checks.expect(in_buffer == written, "the buffer holds the image's bytes at its offset");

        // queue, buffer, image, source offset, origin, region, count, wait list, event
        const auto to_image = test::last_call_arguments(p.call_log, "clEnqueueCopyBufferToImage");
        // The fourth logged argument must be the offset of 256, which shows the order of the
        // arguments.
        checks.expect(to_image.size() == 9 && to_image[3] == buffer_offset,
                      "the source offset comes between the image and the origin");
        // queue, image, blocking, origin, region, row pitch, slice pitch, host memory, ...
        const auto read_call = test::last_call_arguments(p.call_log, "clEnqueueReadImage");
        // Blocking is logged as 1, both pitches stay 0 as passed, and the host pointer is the
        // address of read's data.
        checks.expect(read_call.size() == 11 && read_call[2] == 1 && read_call[5] == 0 &&
                          read_call[6] == 0 && read_call[7] == test::address_of(read.data()),
                      "a blocking read into the caller's memory with pitches as given");
    });
}

TYPED_TEST(ImageCommands, AMapShowsTheImageAndItsPitches) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        auto image =
            p.in.create_image_2d(test::read_write_memory, rgba8, width, height, 0, nullptr);
        const std::vector<unsigned char> written = numbered_bytes(image_bytes, 11);
        queue.enqueue_command_without_event(
            generic::write_image<traits>(image, true, origin, whole, row_bytes, 0, written.data()));

        // The map command is made before it is enqueued, so its pointer starts null and is filled
        // in by the enqueue.
        const generic::map_image<traits> map(
            image, true, generic::map_flag::read | generic::map_flag::write, origin, whole);
        checks.expect(map.mapped_pointer() == nullptr, "nothing is mapped before the call");
        queue.enqueue_command_without_event(map);
        const auto* mapped = static_cast<unsigned char*>(map.mapped_pointer());
        checks.expect(mapped != nullptr && map.row_pitch() >= row_bytes,
                      "the address and the row pitch come back");
        // The rows are compared only when the map worked. The mapped memory may pad each row, so
        // row r starts at r times row_pitch there and at r times 32 in written.
        if (mapped != nullptr && map.row_pitch() >= row_bytes) {
            bool same = true;
            for (unsigned long row = 0; row < height; ++row) {
                same = same && std::memcmp(mapped + row * map.row_pitch(),
                                           written.data() + row * row_bytes, row_bytes) == 0;
            }
            checks.expect(same, "the mapped rows hold the image's bytes");
            // The image is unmapped with the same pointer, and finish waits for the unmap to
            // complete.
            queue.enqueue_command(generic::unmap_mem_object<traits>(image, map.mapped_pointer()));
            queue.finish();
        }
    });
}

template <typename Version>
class ImageFills : public ::testing::Test {};
using fill_versions = ::testing::Types<test::opencl_1_2_version, test::opencl_2_0_version,
                                       test::opencl_2_1_version, test::opencl_2_2_version>;
// Image fills run only on 1.2 and later.
TYPED_TEST_SUITE(ImageFills, fill_versions, test::version_names);

// The command keeps its own copy of the colour: changing the caller's colour afterwards
// changes nothing, update_fill_color_pointer does.
TYPED_TEST(ImageFills, AFillColoursExactlyItsRegion) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        auto image =
            p.in.create_image_2d(test::read_write_memory, rgba8, width, height, 0, nullptr);
        const std::vector<unsigned char> zeros(image_bytes, 0);
        queue.enqueue_command_without_event(
            generic::write_image<traits>(image, true, origin, whole, row_bytes, 0, zeros.data()));

        // Changing the colour to 9s after the command is made must not reach the image, because
        // the fill was made from 1, 2, 3, 4.
        std::array<std::uint32_t, 4> colour{1, 2, 3, 4};
        const generic::image_triple corner{2, 1, 0};
        // The region starts at column 2 of row 1 and covers 3 columns of 2 rows, pixels (2..4,
        // 1..2).
        const generic::image_triple region{3, 2, 1};
        generic::fill_image_base<traits> fill(image, colour.data(), corner, region);
        colour = {9, 9, 9, 9};
        queue.enqueue_command_without_event(fill);
        // The buffer starts at 0xFF, so any byte the read skips shows up as wrong.
        std::vector<unsigned char> read(image_bytes, 0xFF);
        queue.enqueue_command_without_event(
            generic::read_image<traits>(image, true, origin, whole, 0, 0, read.data()));

        // Inside the region each pixel's channels are 1, 2, 3 and 4, and every other byte stays 0
        // from the write of zeros.
        std::vector<unsigned char> expected(image_bytes, 0);
        for (unsigned long y = corner[1]; y < corner[1] + region[1]; ++y) {
            for (unsigned long x = corner[0]; x < corner[0] + region[0]; ++x) {
                for (unsigned long c = 0; c < 4; ++c) {
                    expected[y * row_bytes + x * pixel_bytes + c] =
                        static_cast<unsigned char>(c + 1);
                }
            }
        }
        checks.expect(read == expected, "only the region takes the colour given at creation");

        colour = {7, 7, 7, 7};
        fill.update_fill_color_pointer(colour.data());
        queue.enqueue_command_without_event(fill);
        queue.enqueue_command_without_event(
            generic::read_image<traits>(image, true, origin, whole, 0, 0, read.data()));
        // The first byte of the region is 1 × 32 + 2 × 4 = 40. Byte 0 lies outside the region and
        // must still be 0.
        const std::size_t inside = corner[1] * row_bytes + corner[0] * pixel_bytes;
        checks.expect(read[inside] == 7 && read[0] == 0, "an updated colour fills anew");
    });
}

}  // namespace
