// Buffer commands of OpenCL 1.x run on PoCL through the test layer: data goes from host memory
// to buffers and back byte for byte, rectangles and fills touch exactly what they name, maps
// show and take back the buffer's bytes, and commands own what they keep.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"
#include "opencl/generic/buffer_commands.h"
#include "opencl/generic/raw.h"
#include "queue_fixture.h"

namespace quarn = norvel::quarn;
namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

// Byte i is (i * 7 + 3) mod 256, so 0 gives 3, 36 gives 255 and 37 wraps to 6. Since 7 and 256
// share no factor, any 256 consecutive bytes all differ, so a byte landing at the wrong offset
// shows up in a comparison.
std::vector<unsigned char> numbered_bytes(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return bytes;
}

template <typename Version>
class BufferCommands : public ::testing::Test {};
// Typed over test::queue_versions, so each test body runs once per version in that list.
TYPED_TEST_SUITE(BufferCommands, test::queue_versions, test::version_names);

// The write does not block and the copy returns an event, and the read blocks and lists that
// event. The read therefore starts only after the copy, besides the order of the in-order queue.
TYPED_TEST(BufferCommands, WriteCopyReadRoundTripIsByteIdentical) {
    using traits = typename test::scene<TypeParam>::traits;
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        constexpr std::size_t size = 4096;
        auto queue = context.create_command_queue(device, false, false);
        auto source = context.create_buffer(test::read_write_memory, size, nullptr);
        auto destination = context.create_buffer(test::read_write_memory, size, nullptr);
        const std::vector<unsigned char> written = numbered_bytes(size);
        std::vector<unsigned char> read(size, 0);

        // Non-blocking, so written must stay alive until the command has run; the blocking read
        // and finish below come before it goes out of scope.
        queue.enqueue_command_without_event(
            generic::write_buffer<traits>(source, false, 0, size, written.data()));
        const auto copied =
            queue.enqueue_command(generic::copy_buffer<traits>(source, destination, 0, 0, size));
        // A one-entry wait list holding the raw event of the copy.
        _qv_cl_event* const after_copy[] = {generic::raw::get_raw_handle(copied)};
        queue.enqueue_command(generic::read_buffer<traits>(destination, true, 0, size, read.data()),
                              1, after_copy);
        queue.finish();
        // 4096 bytes cover sixteen full 256-byte cycles of numbered_bytes, so a shifted copy would
        // fail this comparison.
        checks.expect(read == written, "the bytes read back are the bytes written");
        checks.expect(copied.get_command_type() == 0x11F5, "the copy's event is a buffer copy");
    });
}

// Reads and writes hand OpenCL the caller's own memory, so nothing is copied on the way; the
// form without an event asks OpenCL for none.
TYPED_TEST(BufferCommands, HandOpenCLTheCallersMemory) {
    using traits = typename test::scene<TypeParam>::traits;
    // The layer setup lambda stores what log_calls returns, and the check lambda parses it back
    // with read_call_log.
    std::string call_log;
    test::scene<TypeParam>::run(
        [&call_log](test::child_checks& checks, const auto& device, auto& context) {
            constexpr std::size_t size = 64;
            auto queue = context.create_command_queue(device, false, false);
            auto buffer = context.create_buffer(test::read_write_memory, size, nullptr);
            const std::vector<unsigned char> written = numbered_bytes(size);
            std::vector<unsigned char> read(size, 0);
            // Both commands block here, so the logged blocking argument of the write must be 1.
            queue.enqueue_command_without_event(
                generic::write_buffer<traits>(buffer, true, 0, size, written.data()));
            queue.enqueue_command_without_event(
                generic::read_buffer<traits>(buffer, true, 0, size, read.data()));
            // OpenCL's order: queue, buffer, blocking, offset, size, host memory, wait-list
            // count, wait list, event.
            std::vector<std::uint64_t> write_arguments;
            std::vector<std::uint64_t> read_arguments;
            // Keeps the last logged call of each name; each function is called once in this test.
            for (const test::logged_call& call : test::read_call_log(call_log)) {
                if (call.function == "clEnqueueWriteBuffer") {
                    write_arguments = call.arguments;
                } else if (call.function == "clEnqueueReadBuffer") {
                    read_arguments = call.arguments;
                }
            }
            // Turns a host pointer into the 64-bit integer form in which the log records
            // arguments.
            const auto address = [](const void* pointer) {
                return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
            };
            checks.expect(write_arguments.size() == 9 && read_arguments.size() == 9,
                          "both calls are logged");
            // Indexing is guarded so that a missing call fails the check above instead of reading
            // past the end.
            if (write_arguments.size() == 9 && read_arguments.size() == 9) {
                // Argument 5 is the host pointer, so an intermediate copy would show a different
                // address here.
                checks.expect(write_arguments[5] == address(written.data()) &&
                                  read_arguments[5] == address(read.data()),
                              "OpenCL gets the caller's memory");
                checks.expect(write_arguments[4] == size && write_arguments[2] == 1,
                              "a blocking write of the whole size");
                // Argument 8 is the event out-pointer, which is null for the form without an
                // event.
                checks.expect(write_arguments[8] == 0 && read_arguments[8] == 0,
                              "no event is asked for");
            }
        },
        [&call_log](test::layer_child& child) { call_log = child.log_calls(); });
}

// The map command keeps the address itself, so a copy of it maps and reports on its own.
TYPED_TEST(BufferCommands, MapShowsTheBytesAndUnmapTakesTheChangesBack) {
    using traits = typename test::scene<TypeParam>::traits;
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        constexpr std::size_t size = 256;
        auto queue = context.create_command_queue(device, false, false);
        auto buffer = context.create_buffer(test::read_write_memory, size, nullptr);
        const std::vector<unsigned char> written = numbered_bytes(size);
        queue.enqueue_command(generic::write_buffer<traits>(buffer, true, 0, size, written.data()));

        // The map flags ask for both reading and writing, since the bytes are compared and then
        // changed through the map.
        const generic::map_buffer<traits> original(
            buffer, true, generic::map_flag::read | generic::map_flag::write, 0, size);
        // Copied before anything runs, so both objects start with no address.
        const generic::map_buffer<traits> copy = original;
        checks.expect(copy.mapped_pointer() == nullptr, "nothing is mapped before the call");
        queue.enqueue_command(copy);
        auto* mapped = static_cast<unsigned char*>(copy.mapped_pointer());
        // Only the object passed to the queue records the mapped address; original stays null.
        checks.expect(mapped != nullptr && original.mapped_pointer() == nullptr,
                      "the copy that ran holds the address");
        // Stops here so a failed map is never dereferenced; the failed check above already reports
        // it.
        if (mapped == nullptr) {
            return;
        }
        checks.expect(std::vector<unsigned char>(mapped, mapped + size) == written,
                      "the mapped bytes are the buffer's");
        // Changes one byte through the map; unmapping is what makes it reach the buffer for the
        // read below.
        mapped[17] = 0xEE;
        queue.enqueue_command(generic::unmap_mem_object<traits>(buffer, mapped));
        std::vector<unsigned char> read(size, 0);
        queue.enqueue_command(generic::read_buffer<traits>(buffer, true, 0, size, read.data()));
        std::vector<unsigned char> expected = written;
        expected[17] = 0xEE;
        checks.expect(read == expected, "the change made through the map reaches the buffer");
    });
}

template <typename Version>
class RectCommands : public ::testing::Test {};
// Typed over test::rect_versions, the versions that have rectangle commands.
TYPED_TEST_SUITE(RectCommands, test::rect_versions, test::version_names);

// A buffer of 8 rows of 16 bytes: each command moves a rectangle of it and nothing around.
TYPED_TEST(RectCommands, MoveExactlyTheRectangleTheyName) {
    using traits = typename test::scene<TypeParam>::traits;
    // Both buffers are one slice of 8 rows, so each slice pitch passed below is the whole size of
    // 128 bytes.
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        constexpr std::size_t pitch = 16;
        constexpr std::size_t size = 8 * pitch;
        auto queue = context.create_command_queue(device, false, false);
        auto source = context.create_buffer(test::read_write_memory, size, nullptr);
        auto destination = context.create_buffer(test::read_write_memory, size, nullptr);
        const std::vector<unsigned char> numbered = numbered_bytes(size);
        const std::vector<unsigned char> zeros(size, 0);
        // Blocking writes make the source numbered and the destination all zeros, so any byte the
        // copy touches outside its rectangle shows.
        queue.enqueue_command(
            generic::write_buffer<traits>(source, true, 0, size, numbered.data()));
        queue.enqueue_command(
            generic::write_buffer<traits>(destination, true, 0, size, zeros.data()));

        // Copy 4 x 3 bytes from column 2, row 1 to column 5, row 3.
        queue.enqueue_command(generic::copy_buffer_rect<traits>(
            source, destination, {2, 1, 0}, {5, 3, 0}, {4, 3, 1}, pitch, size, pitch, size));
        // Worked case: rectangle cell (0, 0) lands at destination byte 3 * 16 + 5 = 53 and comes
        // from source byte 1 * 16 + 2 = 18, whose value is 18 * 7 + 3 = 129.
        std::vector<unsigned char> expected = zeros;
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 4; ++column) {
                expected[(3 + row) * pitch + 5 + column] = numbered[(1 + row) * pitch + 2 + column];
            }
        }
        std::vector<unsigned char> read(size, 0);
        queue.enqueue_command(
            generic::read_buffer<traits>(destination, true, 0, size, read.data()));
        checks.expect(read == expected, "the copy moves its rectangle and nothing else");

        // Write 3 x 2 bytes of a host rectangle (10-byte rows, from column 1, row 1) to
        // column 0, row 6, then read 6 x 2 bytes from column 0, row 6 into a zeroed host area.
        std::vector<unsigned char> host(10 * 4);
        for (std::size_t i = 0; i < host.size(); ++i) {
            host[i] = static_cast<unsigned char>(200 + i);
        }
        // Buffer origin (0, 6), host origin (1, 1), 3 x 2 bytes, host row pitch 10 and slice pitch
        // 40. Host byte 11 (value 211) goes to buffer byte 96. Rows 6 and 7 lie below the copied
        // rows 3 to 5, so expected keeps both changes.
        queue.enqueue_command(generic::write_buffer_rect<traits>(destination, true, {0, 6, 0},
                                                                 {1, 1, 0}, {3, 2, 1}, pitch, size,
                                                                 10, host.size(), host.data()));
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                expected[(6 + row) * pitch + column] = host[(1 + row) * 10 + 1 + column];
            }
        }
        queue.enqueue_command(
            generic::read_buffer<traits>(destination, true, 0, size, read.data()));
        checks.expect(read == expected, "the rectangle write changes its rectangle only");

        // The host rows are packed (row pitch 6), and each 6-byte row holds the 3 written bytes
        // and then 3 bytes that must still be zero.
        std::vector<unsigned char> rows(6 * 2, 0);
        queue.enqueue_command(generic::read_buffer_rect<traits>(destination, true, {0, 6, 0},
                                                                {0, 0, 0}, {6, 2, 1}, pitch, size,
                                                                6, rows.size(), rows.data()));
        std::vector<unsigned char> expected_rows;
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t column = 0; column < 6; ++column) {
                expected_rows.push_back(expected[(6 + row) * pitch + column]);
            }
        }
        checks.expect(rows == expected_rows, "the rectangle read brings back its rectangle");
    });
}

// OpenCL 1.2: fills repeat their pattern over exactly the bytes they name; the commands keep
// their own copy of the pattern; a byte size that would wrap is refused.
TEST(FillCommands, ChangeExactlyTheBytesTheyName) {
    using version = test::opencl_1_2_version;
    using traits = test::scene<version>::traits;
    test::scene<version>::run([](test::child_checks& checks, const auto& device, auto& context) {
        constexpr std::size_t size = 256;
        auto queue = context.create_command_queue(device, false, false);
        auto buffer = context.create_buffer(test::read_write_memory, size, nullptr);
        const std::vector<unsigned char> zeros(size, 0);
        queue.enqueue_command(generic::write_buffer<traits>(buffer, true, 0, size, zeros.data()));

        // The pattern is two bytes repeated 7 times from byte 30, so bytes 30 to 43 change, as the
        // first expected loop shows.
        queue.enqueue_command(generic::fill_buffer_bytes<traits>(buffer, {0xAB, 0xCD}, 30, 7));
        std::uint32_t word = 0x11223344;
        // The pattern is taken by pointer and size: a 4-byte word repeated 5 times from byte 100,
        // which covers bytes 100 to 119.
        const generic::fill_buffer_base<traits> fill_words(buffer, &word, sizeof word, 100, 5);
        // Clearing the caller's word after construction shows that the command kept its own bytes;
        // the fill still writes 0x11223344.
        word = 0;  // the command filled with its own copy
        // The command that runs is a copy, so the copied object must carry the pattern bytes too.
        const generic::fill_buffer_base<traits> copy = fill_words;
        queue.enqueue_command(copy);
        // Moving the buffer to the host must leave its contents as they were; expected below
        // includes no change from it.
        queue.enqueue_command(generic::migrate_mem_objects<traits>(
            {generic::raw::get_raw_handle(buffer)}, generic::migration_flag::host));

        // Prefilled with 0xFF so that any byte the read failed to write would differ from the
        // zero-based expectation.
        std::vector<unsigned char> read(size, 0xFF);
        queue.enqueue_command(generic::read_buffer<traits>(buffer, true, 0, size, read.data()));
        std::vector<unsigned char> expected = zeros;
        for (std::size_t i = 30; i < 44; i += 2) {
            expected[i] = 0xAB;
            expected[i + 1] = 0xCD;
        }
        for (std::size_t i = 100; i < 120; i += 4) {
            // The word's bytes are expected lowest first, in little-endian order.
            const std::array<unsigned char, 4> little_endian{0x44, 0x33, 0x22, 0x11};
            std::copy(little_endian.begin(), little_endian.end(), expected.begin() + i);
        }
        checks.expect(read == expected, "the fills change their bytes and nothing else");

        // Multiplied by a 16-byte pattern this gives about twice ULONG_MAX, so the byte size would
        // wrap. Both lambdas only construct a command and never enqueue it, so the error must come
        // from construction.
        const unsigned long wrapping_count = ULONG_MAX / 8;
        checks.expect_throw<quarn::common::invalid_value>("a wrapping byte fill", [&] {
            generic::fill_buffer_bytes<traits>(buffer, std::vector<unsigned char>(16, 1), 0,
                                               wrapping_count);
        });
        checks.expect_throw<quarn::common::invalid_value>("a wrapping pattern fill", [&] {
            const std::array<unsigned char, 16> pattern{};
            generic::fill_buffer_base<traits>(buffer, pattern.data(), pattern.size(), 0,
                                              wrapping_count);
        });
    });
}

}  // namespace
