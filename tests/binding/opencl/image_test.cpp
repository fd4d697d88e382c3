// Images of every version through libqv and the OpenCL test layer on PoCL: which OpenCL
// function makes them, what they answer, and the image formats a context lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_flags.h"
#include "opencl/generic/raw.h"
#include "typed_versions.h"
#include "version_child_test.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace raw = quarn::generic::raw;

namespace {

using test::read_write;
using test::use_host_pointer;
// CL_RGBA, CL_UNSIGNED_INT8: four bytes a pixel.
constexpr quarn::generic::image_format rgba8{0x10B5, 0x10DA};

// Pitches larger than the pixels need, so that an image made over host memory keeps them.
constexpr std::size_t width = 4;
// The pitches are larger than the pixels need: a row of 4 RGBA8 pixels needs 16 bytes but is given
// 32, and a slice of 2 rows needs 64 bytes but is given 128 (4 rows of 32).
constexpr std::size_t height = 2;
constexpr std::size_t depth = 3;
constexpr std::size_t row_pitch = 32;
constexpr std::size_t slice_pitch = 128;

// Typed over every version. Each body runs through the fixture's run, which hands it the checks
// and the version's devices.
template <typename Version>
class Image : public test::version_child_test<Version> {};

// The suite covers test::all_versions, and each instance is named by test::version_names.
TYPED_TEST_SUITE(Image, test::all_versions, test::version_names);

TYPED_TEST(Image, IsMadeByTheVersionsOwnFunction) {
    using api = typename TestFixture::api;
    // The call log is taken before run, so the body can compare the OpenCL calls it makes against
    // it.
    const std::string log = this->child_.log_calls();
    this->run([&](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        // The first calls_since moves mark past the calls the context made, so the later
        // comparison sees only the image calls.
        std::size_t mark = 0;
        test::calls_since(log, mark);
        // Both images are temporaries and are released at the end of their statement. That is why
        // each creating call is followed by clReleaseMemObject in the expected list.
        context.create_image_2d(read_write, rgba8, width, height, 0, nullptr);
        context.create_image_3d(read_write, rgba8, width, height, depth, 0, 0, nullptr);
        // The first two versions in all_versions use the separate 2D and 3D functions. Later
        // versions make both kinds through clCreateImage.
        const std::vector<std::string> expected =
            TypeParam::index < 2 ? std::vector<std::string>{"clCreateImage2D", "clReleaseMemObject",
                                                            "clCreateImage3D", "clReleaseMemObject"}
                                 : std::vector<std::string>{"clCreateImage", "clReleaseMemObject",
                                                            "clCreateImage", "clReleaseMemObject"};
        checks.expect(test::calls_since(log, mark) == expected, "the creating functions");
    });
}

// What every image answers of itself, whatever its kind.
template <typename Image>
void expect_image(test::child_checks& checks, const std::string& kind, const Image& image,
                  std::size_t expected_width, std::size_t expected_height,
                  std::size_t expected_depth, std::size_t expected_row_pitch,
                  std::size_t expected_slice_pitch) {
    // RGBA8 has four one-byte channels, so every image must answer an element size of 4.
    checks.expect(image.get_image_format() == rgba8, kind + ": format");
    checks.expect(image.element_size() == 4, kind + ": element size");
    checks.expect(image.width() == expected_width, kind + ": width");
    checks.expect(image.height() == expected_height, kind + ": height");
    checks.expect(image.depth() == expected_depth, kind + ": depth");
    checks.expect(image.row_pitch() == expected_row_pitch, kind + ": row pitch");
    checks.expect(image.slice_pitch() == expected_slice_pitch, kind + ": slice pitch");
}

TYPED_TEST(Image, AnswersItsFormatPitchesAndSizesAsMade) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        // 384 bytes hold the largest image made over this memory: 3 slices of 128 bytes, for the
        // 3D image and for the 2D array alike.
        std::vector<unsigned char> host(slice_pitch * depth);
        // With a host pointer, the non-zero pitches given are accepted and kept. Without one,
        // OpenCL would require them to be zero.
        const auto flags = read_write | use_host_pointer;
        expect_image(checks, "2D",
                     context.create_image_2d(flags, rgba8, width, height, row_pitch, host.data()),
                     width, height, 0, row_pitch, 0);
        expect_image(checks, "3D",
                     context.create_image_3d(flags, rgba8, width, height, depth, row_pitch,
                                             slice_pitch, host.data()),
                     width, height, depth, row_pitch, slice_pitch);
        // Image arrays, 1D images and buffer-backed images are checked only from the third version
        // in all_versions on.
        if constexpr (TypeParam::index >= 2) {
            const auto array_2d = context.create_image_2d_array(
                flags, rgba8, width, height, depth, slice_pitch, row_pitch, host.data());
            // A 2D array answers depth 0; its 3 layers show in array_size instead.
            expect_image(checks, "2D array", array_2d, width, height, 0, row_pitch, slice_pitch);
            checks.expect(array_2d.array_size() == depth, "2D array: array size");
            checks.expect(array_2d.num_mip_levels() == 0 && array_2d.num_samples() == 0,
                          "2D array: no mip levels, no samples");
            // Each layer of a 1D array is a single row, so its slice pitch is the row pitch, 32.
            const auto array_1d = context.create_image_1d_array(flags, rgba8, width, depth,
                                                                row_pitch, row_pitch, host.data());
            expect_image(checks, "1D array", array_1d, width, 0, 0, row_pitch, row_pitch);
            checks.expect(array_1d.array_size() == depth, "1D array: array size");
            expect_image(checks, "1D",
                         context.create_image_1d(flags, rgba8, width, row_pitch, host.data()),
                         width, 0, 0, row_pitch, 0);
            // 16 bytes is exactly one row of 4 pixels. The buffer-backed image is given pitch 0
            // and reports the tight row pitch of 16.
            auto buffer = context.create_buffer(read_write, width * 4, nullptr);
            expect_image(
                checks, "1D buffer",
                context.create_image_1d_buffer(read_write, rgba8, buffer, width, 0, nullptr), width,
                0, 0, width * 4, 0);
        }
    });
}

TYPED_TEST(Image, ListsTheFormatsItSupports) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        // The formats asked for are those of read_write images.
        const auto formats = context.image_2d_supported_formats(read_write);
        checks.expect(!formats.empty(), "some 2D formats");
        checks.expect(std::find(formats.begin(), formats.end(), rgba8) != formats.end(),
                      "RGBA8 among them");
        // A zeroed entry would be room that OpenCL never filled. The list must hold only the
        // formats it wrote.
        checks.expect(std::none_of(formats.begin(), formats.end(),
                                   [](const auto& f) { return f.channel_order == 0; }),
                      "no zeroed format");
        checks.expect(!context.image_3d_supported_formats(read_write).empty(), "some 3D formats");
        if constexpr (TypeParam::index >= 2) {
            // The 1D list must equal the general query for the image type given here.
            checks.expect(context.image_1d_supported_formats(read_write) ==
                              api::image_formats(context, read_write, 0x10F4),
                          "the 1D list is the list of image type 1D");
        }
    });
}

}  // namespace
