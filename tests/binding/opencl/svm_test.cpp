// Shared virtual memory of OpenCL 2.x through the test layer on coarse-grained SVM: regions
// are allocated, filled, copied, mapped, migrated and freed, a fill covers exactly the bytes
// asked, and what cannot reach OpenCL whole is refused before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/errors.h"
#include "launch_fixture.h"

namespace generic = norvel::quarn::generic;
namespace common = norvel::quarn::common;
namespace test = norvel::test;

namespace {

constexpr generic::svm_mem_flags coarse_read_write = 0x1;  // CL_MEM_READ_WRITE
// Every region, map and copy here is this many bytes; the fill covers bytes 256 to 511 of it.
constexpr std::size_t region_bytes = 1024;

template <typename Version>
class SharedVirtualMemory : public ::testing::Test {};
// Only the OpenCL 2.x versions in queue_2x_versions run these tests.
TYPED_TEST_SUITE(SharedVirtualMemory, test::queue_2x_versions, test::version_names);

// The bytes of the region as the host sees them while it is mapped for reading.
template <typename Traits, typename Queue>
std::vector<unsigned char> mapped_bytes(Queue& queue, void* region) {
    // The map blocks and is for reading, so the host bytes are current when they are copied out
    // below.
    queue.enqueue_command_without_event(
        generic::svm_map<Traits>(true, generic::map_flag::read, region, region_bytes));
    // The bytes are copied out while the region is still mapped, before the unmap is enqueued.
    const auto* bytes = static_cast<const unsigned char*>(region);
    std::vector<unsigned char> seen(bytes, bytes + region_bytes);
    queue.enqueue_command_without_event(generic::svm_unmap<Traits>(region));
    // finish waits for the unmap before the region is used again.
    queue.finish();
    return seen;
}

TYPED_TEST(SharedVirtualMemory, RegionsAreFilledCopiedMappedMigratedAndFreed) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        // The last argument is the alignment: 0 for the first region, 64 for the second.
        void* first = p.in.svm_allocate(coarse_read_write, region_bytes, 0);
        void* second = p.in.svm_allocate(coarse_read_write, region_bytes, 64);
        checks.expect(first != nullptr && second != nullptr, "both regions are allocated");
        // The rest would use null pointers, so the body ends here after recording the failure.
        if (first == nullptr || second == nullptr) {
            return;
        }

        const std::vector<unsigned char> zeros(region_bytes, 0);
        // A blocking copy (1) of zeros gives the whole first region a known state before the fill.
        queue.enqueue_command_without_event(
            generic::svm_memcpy<traits>(1, first, zeros.data(), region_bytes));
        const std::uint32_t pattern = 0xA1B2C3D4;
        // A 4-byte pattern repeated 64 times from offset 256 covers 4 × 64 = 256 bytes, that is
        // bytes 256 to 511.
        const generic::fill_svm_base<traits> fill(static_cast<unsigned char*>(first) + 256,
                                                  &pattern, sizeof(pattern), 64);
        queue.enqueue_command(fill);
        std::vector<unsigned char> expected = zeros;
        // The expected bytes are built on the host the same way: the pattern every 4 bytes from
        // 256 up to 512.
        for (std::size_t at = 256; at < 512; at += sizeof(pattern)) {
            std::memcpy(expected.data() + at, &pattern, sizeof(pattern));
        }
        checks.expect(mapped_bytes<traits>(queue, first) == expected,
                      "the fill covers exactly its 256 bytes");
        // queue, pointer, pattern, pattern size, size, count, wait list, event
        const auto filled = test::last_call_arguments(p.call_log, "clEnqueueSVMMemFill");
        // Argument 3 is the pattern size, 4, and argument 4 the size in bytes, 4 × 64 = 256, so
        // OpenCL gets the count multiplied by the pattern size.
        checks.expect(filled.size() == 8 && filled[3] == 4 && filled[4] == 256,
                      "OpenCL gets the pattern size and pattern size times count");

        // A non-blocking (0) copy of the whole first region into the second, which the finish
        // below waits for.
        queue.enqueue_command_without_event(
            generic::svm_memcpy<traits>(0, second, first, region_bytes));
        queue.finish();
        checks.expect(mapped_bytes<traits>(queue, second) == expected,
                      "a copy moves the region byte for byte");
        const auto copied = test::last_call_arguments(p.call_log, "clEnqueueSVMMemcpy");
        // Argument 1 is the blocking flag, and it must be the 0 given above.
        checks.expect(copied.size() == 8 && copied[1] == 0, "the blocking value passes as given");

        // Migration exists only for versions at index 4 and above.
        if constexpr (TypeParam::index >= 4) {
            queue.enqueue_command(generic::svm_migrate_mem<traits>(
                {first, second}, {region_bytes, region_bytes}, generic::migration_flag::host));
            queue.finish();
            const auto migrated = test::last_call_arguments(p.call_log, "clEnqueueSVMMigrateMem");
            // Argument 1 is the pointer count, 2, and argument 4 the flags, the value of
            // migration_flag::host.
            checks.expect(migrated.size() == 8 && migrated[1] == 2 && migrated[4] == 0x1,
                          "both regions migrate to the host");
        }

        // second is freed through the queue; first is freed through the context further down.
        queue.enqueue_command(generic::svm_free<traits>({second}));
        queue.finish();
        const auto freed = test::last_call_arguments(p.call_log, "clEnqueueSVMFree");
        // The arguments are a count of 1, a null callback (argument 3) and null user data
        // (argument 4).
        checks.expect(freed.size() == 8 && freed[1] == 1 && freed[3] == 0 && freed[4] == 0,
                      "one pointer is freed by OpenCL, with no callback");
        p.in.svm_free(first);
        // The free through the context must reach clSVMFree exactly once.
        checks.expect(test::count_calls(p.call_log, "clSVMFree") == 1, "the context frees too");
    });
}

TYPED_TEST(SharedVirtualMemory, WhatCannotReachOpenCLWholeIsRefusedBeforeIt) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        // 2^32 does not fit in 32 bits, so the request must be refused before any clSVMAlloc is
        // made.
        const std::uint64_t wide_alignment = std::uint64_t{1} << 32;
        checks.expect_throw<common::invalid_value>("an alignment beyond 32 bits", [&] {
            (void)p.in.svm_allocate(coarse_read_write, region_bytes, wide_alignment);
        });
        checks.expect(test::count_calls(p.call_log, "clSVMAlloc") == 0,
                      "no allocation is asked for");

        const std::uint32_t pattern = 0;
        // Half of unsigned long's maximum times a 4-byte pattern is about twice that maximum, so
        // the byte size would wrap and construction throws invalid_value.
        checks.expect_throw<common::invalid_value>("a fill whose size would wrap", [&] {
            generic::fill_svm_base<traits> fill(nullptr, &pattern, sizeof(pattern),
                                                std::numeric_limits<unsigned long>::max() / 2);
        });
        if constexpr (TypeParam::index >= 4) {
            // Two pointers with only one size: the constructor throws a logic_error with exactly
            // this message.
            checks.expect_throw<std::logic_error>(
                "a migration of two pointers and one size",
                [&] {
                    generic::svm_migrate_mem<traits> migrate({nullptr, nullptr}, {16}, 0);
                },
                "svm_migrate_mem::svm_migrate_mem : arguments svm_pointers and sizes must have "
                "an equal number of elements.");
        }
    });
}

}  // namespace
