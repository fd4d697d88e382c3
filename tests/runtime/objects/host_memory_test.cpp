// Host memory: each misuse fails with its own message and changes nothing; element addresses,
// fills, copies (overlapping ones too) and byte-order conversion; sizes and ranges whose
// arithmetic would wrap are refused.
#include "objects/host_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "log_in_child.h"
#include "thrown.h"

namespace {

using norvel::talvo::library::host_memory;
using norvel::talvo::library::swap_host_memory_bytes;

// Type codes used throughout. uint32_type gives 4-byte elements and uint64_type 8-byte ones. The
// byte offsets below rely on this (four elements span 16 bytes), and so does the size that wraps.
constexpr std::uint64_t uint32_type = 7;
constexpr std::uint64_t uint64_type = 9;
constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();

// Returns the host-order bytes of a 32-bit number, which is the value format fill takes for one
// uint32 element.
std::vector<std::byte> value_of(std::uint32_t number) {
    std::vector<std::byte> bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// The six states a host_memory is tested in: not set up, owning but unallocated, owning with
// storage, and views over caller storage that are writable, read-only or null.
enum class kind { unset, owned_empty, owned_allocated, writable_view, read_only_view, null_view };

// Four uint32 elements in every set-up kind.
struct memory_under_test {
    // Each kind is reached through the set_allocation overload it needs. Owned storage takes type
    // and count, a writable view takes a void pointer, and a read-only view takes a const void
    // pointer. A null view takes a null void pointer.
    explicit memory_under_test(kind k) : state(k) {
        switch (k) {
        case kind::unset:
            break;
        case kind::owned_empty:
            memory.set_allocation(uint32_type, 4);
            break;
        case kind::owned_allocated:
            memory.set_allocation(uint32_type, 4);
            memory.allocate();
            break;
        case kind::writable_view:
            // The view points into this object's own user array, so the struct must not be copied
            // or moved once built.
            memory.set_allocation(static_cast<void*>(user), uint32_type, 4);
            break;
        case kind::read_only_view:
            memory.set_allocation(static_cast<const void*>(user), uint32_type, 4);
            break;
        case kind::null_view:
            memory.set_allocation(static_cast<void*>(nullptr), uint32_type, 4);
            break;
        }
    }
    // Only owned storage that was allocated is freed, so that destruction does not log the
    // held-storage warning. Views and unallocated objects need no free.
    ~memory_under_test() {
        if (state == kind::owned_allocated)
            memory.free();
    }
    // Members are initialized in declaration order, so user already holds 1 to 4 when the
    // constructor body hands its address to a view.
    const kind state;
    std::uint32_t user[4] = {1, 2, 3, 4};
    host_memory memory;
};

// One misuse case: a label, the state it starts from, the action on the memory, and the exact
// std::logic_error text expected.
struct misuse_case {
    const char* name;
    kind state;
    std::function<void(host_memory&)> action;
    const char* message;
};

TEST(HostMemoryTest, MisuseFailsWithItsMessageAndChangesNothing) {
    const std::string not_set_up = "from a host memory object that has not been set up.";
    // Some cases report through another call. fill and swap_host_memory_bytes report the
    // get_write_pointer messages for an unset or read-only object. The fill value must be exactly
    // one element wide, so both 2 and 8 bytes are refused for a 4-byte type. Index 5 is past the
    // end, but index 4 is allowed further down. Start 3 with count 2 reaches element 5 of 4. Start
    // 1 with count 2^64−1 wraps to 0, so the range check cannot rest on the sum.
    const misuse_case cases[] = {
        {"type before set-up", kind::unset, [](host_memory& m) { m.get_type(); },
         "Attempting to query the type of a host memory object that has not been set up."},
        {"size before set-up", kind::unset, [](host_memory& m) { m.get_size(); },
         "Attempting to query the size of a host memory object that has not been set up."},
        {"second set-up, owned", kind::owned_empty,
         [](host_memory& m) { m.set_allocation(uint64_type, 9); },
         "Attempting to set an allocation on a host memory object that already has an "
         "allocation set."},
        {"second set-up, view", kind::writable_view,
         [](host_memory& m) { m.set_allocation(static_cast<const void*>(nullptr), 9, 9); },
         "Attempting to set an allocation on a host memory object that already has an "
         "allocation set."},
        {"allocate before set-up", kind::unset, [](host_memory& m) { m.allocate(); },
         "Attempting to allocate memory on a host memory object that has not been set up."},
        {"allocate a view", kind::null_view, [](host_memory& m) { m.allocate(); },
         "Attempting to allocate memory on a host memory object that contains a user "
         "allocation."},
        {"free before set-up", kind::unset, [](host_memory& m) { m.free(); },
         "Attempting to free memory from a host memory object that has not been set up."},
        {"free a view", kind::null_view, [](host_memory& m) { m.free(); },
         "Attempting to free memory from a host memory object that constains a user "
         "allocation."},
        {"free without storage", kind::owned_empty, [](host_memory& m) { m.free(); },
         "Attempting to free memory from a host memory object that does not have any memory "
         "allocated.  Is this a double-free?"},
        {"write pointer before set-up", kind::unset, [](host_memory& m) { m.get_write_pointer(0); },
         "Attempting to get a write pointer from a host memory object that has not been set "
         "up."},
        {"write pointer past the end", kind::owned_allocated,
         [](host_memory& m) { m.get_write_pointer(5); },
         "Attempting to get a write pointer from an out-of-bounds index."},
        {"write pointer of a read-only view", kind::read_only_view,
         [](host_memory& m) { m.get_write_pointer(0); },
         "Attempting to get a write pointer from a host memory object that is read-only."},
        {"write pointer without storage", kind::owned_empty,
         [](host_memory& m) { m.get_write_pointer(0); },
         "Attempting to get a write pointer from a host memory object that does not have any "
         "memory allocated."},
        {"write pointer of a null view", kind::null_view,
         [](host_memory& m) { m.get_write_pointer(0); },
         "Attempting to get a write pointer from a host memory object that points to a "
         "nullptr."},
        {"read pointer before set-up", kind::unset, [](host_memory& m) { m.get_read_pointer(0); },
         "Attempting to get a read pointer from a host memory object that has not been set "
         "up."},
        {"read pointer past the end", kind::read_only_view,
         [](host_memory& m) { m.get_read_pointer(5); },
         "Attempting to get a read pointer from an out-of-bounds index."},
        {"read pointer without storage", kind::owned_empty,
         [](host_memory& m) { m.get_read_pointer(0); },
         "Attempting to get a read pointer from a host memory object that does not have any "
         "memory allocated."},
        {"read pointer of a null view", kind::null_view,
         [](host_memory& m) { m.get_read_pointer(0); },
         "Attempting to get a read pointer from a host memory object that points to a "
         "nullptr."},
        {"fill with a short value", kind::owned_allocated,
         [](host_memory& m) { m.fill(std::vector<std::byte>(2), 0, 1); },
         "Attempting to fill memory with a value that is larger than the size of the "
         "underlying type."},
        {"fill with a long value", kind::owned_allocated,
         [](host_memory& m) { m.fill(std::vector<std::byte>(8), 0, 1); },
         "Attempting to fill memory with a value that is larger than the size of the "
         "underlying type."},
        {"fill before set-up", kind::unset, [](host_memory& m) { m.fill(value_of(7), 0, 1); },
         "Attempting to get a write pointer from a host memory object that has not been set "
         "up."},
        {"fill a read-only view", kind::read_only_view,
         [](host_memory& m) { m.fill(value_of(7), 0, 1); },
         "Attempting to get a write pointer from a host memory object that is read-only."},
        {"fill past the end", kind::owned_allocated,
         [](host_memory& m) { m.fill(value_of(7), 3, 2); },
         "Attempting to fill memory past the end of a host memory object."},
        {"fill with a wrapping range", kind::writable_view,
         [](host_memory& m) { m.fill(value_of(7), 1, max_u64); },
         "Attempting to fill memory past the end of a host memory object."},
        {"swap a read-only view", kind::read_only_view,
         [](host_memory& m) { swap_host_memory_bytes(m); },
         "Attempting to get a write pointer from a host memory object that is read-only."},
    };
    // Each case gets a fresh subject, so one case's effects cannot reach the next.
    for (const auto& c : cases) {
        memory_under_test subject(c.state);
        // Whether the object was set up is recorded before the action, so the check afterwards can
        // compare against the starting state.
        const bool set_up = subject.memory.is_set_up();
        std::vector<std::byte> before;
        // Owned storage is filled with a known pattern and its 16 bytes are saved, so any write
        // made by the failing action shows up.
        if (c.state == kind::owned_allocated) {
            subject.memory.fill(value_of(0x01020304), 0, 4);
            const std::byte* data = subject.memory.get_read_pointer(0);
            before.assign(data, data + 16);
        }

        // The action must throw std::logic_error with exactly its message.
        EXPECT_EQ(message_of<std::logic_error>([&] { c.action(subject.memory); }), c.message)
            << c.name;

        // The set-up state must be unchanged, and a set-up object keeps type and size 4. Owned
        // storage must match the saved bytes.
        EXPECT_EQ(subject.memory.is_set_up(), set_up) << c.name;
        if (set_up) {
            EXPECT_EQ(subject.memory.get_type(), uint32_type) << c.name;
            EXPECT_EQ(subject.memory.get_size(), 4u) << c.name;
        }
        if (c.state == kind::owned_allocated) {
            const std::byte* data = subject.memory.get_read_pointer(0);
            EXPECT_EQ(std::vector<std::byte>(data, data + 16), before) << c.name;
        }
        // user must still read 1, 2, 3, 4 in every kind. This covers writes made through a view
        // before the error was raised.
        const std::uint32_t untouched[4] = {1, 2, 3, 4};
        EXPECT_EQ(std::memcmp(subject.user, untouched, sizeof untouched), 0) << c.name;
    }
}

// Index 4 of four elements is accepted and gives the one-past-the-end address, 16 bytes on. Index
// 5 is refused in the misuse table.
TEST(HostMemoryTest, PointersReachTheEndOfTheArrayButNotBeyond) {
    memory_under_test subject(kind::owned_allocated);
    host_memory& memory = subject.memory;
    EXPECT_EQ(memory.get_write_pointer(4), memory.get_write_pointer(0) + 16);
    EXPECT_EQ(memory.get_read_pointer(4), memory.get_read_pointer(0) + 16);

    memory_under_test view(kind::read_only_view);
    // Index 2 of the read-only view is 8 bytes into user, showing that the view addresses the
    // caller's storage directly.
    EXPECT_EQ(view.memory.get_read_pointer(2), reinterpret_cast<const std::byte*>(view.user) + 8);
}

// fill(value, start, count) writes count elements from start. Here (1, 2) sets elements 1 and 2 to
// 9 and leaves elements 0 and 3 alone.
TEST(HostMemoryTest, FillWritesTheRangeOnly) {
    memory_under_test subject(kind::writable_view);
    subject.memory.fill(value_of(9), 1, 2);
    EXPECT_EQ(subject.user[0], 1u);
    EXPECT_EQ(subject.user[1], 9u);
    EXPECT_EQ(subject.user[2], 9u);
    EXPECT_EQ(subject.user[3], 4u);
    // A count of 0 at start 4, the end, is accepted and writes nothing.
    subject.memory.fill(value_of(5), 4, 0);
    EXPECT_EQ(subject.user[3], 4u);
}

// Unlike device memory, a second allocate on an owning object is accepted. A single free then
// leaves nothing allocated, so the next free is reported as a double free.
TEST(HostMemoryTest, AllocatingTwiceReplacesTheStorageAndOneFreeReleasesIt) {
    host_memory memory;
    memory.set_allocation(uint64_type, 3);
    memory.allocate();
    memory.allocate();
    memory.free();
    EXPECT_EQ(message_of<std::logic_error>([&] { memory.free(); }),
              "Attempting to free memory from a host memory object that does not have any memory "
              "allocated.  Is this a double-free?");
}

// Three objects reach destruction at the end of the lambda: one freed, a null view, and held with
// storage. Only held may warn, so the text must appear exactly once.
TEST(HostMemoryTest, DestroyingHeldStorageWarnsOnce) {
    const std::string log = norvel::talvo::library::warnings_logged_by([] {
        host_memory freed;
        freed.set_allocation(uint32_type, 2);
        freed.allocate();
        freed.free();
        host_memory view;
        view.set_allocation(static_cast<void*>(nullptr), uint32_type, 2);
        host_memory held;
        held.set_allocation(uint32_type, 2);
        held.allocate();
        return 0;
    });
    EXPECT_EQ(norvel::talvo::library::occurrences(
                  log,
                  "Destroying a host memory object that contains allocated memory.  TALVO will "
                  "release the memory, but free() should have been called."),
              1u)
        << log;
}

// allocate must throw std::length_error rather than hand out a buffer too small for the count. The
// object is then left without storage, as the write-pointer message shows.
TEST(HostMemoryTest, AByteSizeAbove64BitsIsRefused) {
    host_memory memory;
    // 2^61 elements of 8 bytes would wrap to a 0-byte buffer.
    memory.set_allocation(uint64_type, std::uint64_t{1} << 61);
    EXPECT_THROW(memory.allocate(), std::length_error);
    EXPECT_EQ(message_of<std::logic_error>([&] { memory.get_write_pointer(0); }),
              "Attempting to get a write pointer from a host memory object that does not have any "
              "memory allocated.");
}

// copy_to(destination, source offset, destination offset, count): type checks come first, then
// range checks on each side.
TEST(HostMemoryTest, CopyChecksTypesAndRangesWithoutWrapping) {
    memory_under_test source(kind::writable_view);
    memory_under_test destination(kind::owned_allocated);
    host_memory other_type;
    other_type.set_allocation(uint64_type, 4);
    host_memory unset;
    const std::string overflow = "Memory copy would overflow allocation capacity.";

    // Types are compared before anything else. An unset object on either side fails with the
    // type-query message, which shows that the type is read from both objects.
    EXPECT_EQ(message_of<std::logic_error>([&] { source.memory.copy_to(other_type, 0, 0, 1); }),
              "Cannot copy memory between host memory objects with different types.");
    EXPECT_EQ(message_of<std::logic_error>([&] { unset.copy_to(destination.memory, 0, 0, 1); }),
              "Attempting to query the type of a host memory object that has not been set up.");
    EXPECT_EQ(message_of<std::logic_error>([&] { source.memory.copy_to(unset, 0, 0, 1); }),
              "Attempting to query the type of a host memory object that has not been set up.");
    // Offsets equal to the size with a count of 0 are accepted, because 4 + 0 does not pass the
    // end of four elements.
    EXPECT_EQ(
        message_of<std::logic_error>([&] { source.memory.copy_to(destination.memory, 4, 4, 0); }),
        "no exception");
    // A destination offset of 5 is past the end even when nothing is copied.
    EXPECT_EQ(
        message_of<std::logic_error>([&] { source.memory.copy_to(destination.memory, 4, 5, 0); }),
        overflow);
    // Source offset 2 plus count 3 reaches 5, which is beyond 4 elements.
    EXPECT_EQ(
        message_of<std::logic_error>([&] { source.memory.copy_to(destination.memory, 2, 0, 3); }),
        overflow);
    // start + count wraps to 2: the sum must not be what is compared.
    EXPECT_EQ(message_of<std::logic_error>(
                  [&] { source.memory.copy_to(destination.memory, 5, 0, max_u64 - 2); }),
              overflow);
    // The same wrap on the destination side: 5 + (2^64 − 3) wraps to 2, which a comparison of the
    // sum would let through.
    EXPECT_EQ(message_of<std::logic_error>(
                  [&] { source.memory.copy_to(destination.memory, 0, 5, max_u64 - 2); }),
              overflow);

    // Copies source elements 1 to 3 (values 2, 3 and 4) into destination elements 0 to 2.
    source.memory.copy_to(destination.memory, 1, 0, 3);
    std::uint32_t copied[3];
    std::memcpy(copied, destination.memory.get_read_pointer(0), sizeof copied);
    EXPECT_EQ(copied[0], 2u);
    EXPECT_EQ(copied[1], 3u);
    EXPECT_EQ(copied[2], 4u);
}

// A copy within one object must read as if the source were taken whole before writing. (0, 1, 3)
// on 1,2,3,4 must give 1,1,2,3, not the 1,1,1,1 of a forward element-by-element copy. (1, 0, 3)
// gives 2,3,4,4, and copying a range onto itself changes nothing.
TEST(HostMemoryTest, OverlappingCopiesWithinOneObjectReadAsThroughATemporary) {
    const struct {
        std::uint64_t source_offset, destination_offset, count;
        std::uint32_t expected[4];
    } cases[] = {
        {0, 1, 3, {1, 1, 2, 3}},
        {1, 0, 3, {2, 3, 4, 4}},
        {0, 0, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // A fresh view per case, so each case starts from 1, 2, 3, 4.
        memory_under_test subject(kind::writable_view);
        subject.memory.copy_to(subject.memory, c.source_offset, c.destination_offset, c.count);
        EXPECT_EQ(std::memcmp(subject.user, c.expected, sizeof c.expected), 0)
            << c.source_offset << " to " << c.destination_offset;
    }
}

// swap_host_memory_bytes reverses the bytes of every element in place. 0x01020304 becomes
// 0x04030201, and the last element, 4, becomes 0x04000000, so the swap runs to the end of the
// array.
TEST(HostMemoryTest, SwappingReversesEveryElement) {
    memory_under_test subject(kind::writable_view);
    subject.user[0] = 0x01020304;
    swap_host_memory_bytes(subject.memory);
    EXPECT_EQ(subject.user[0], 0x04030201u);
    EXPECT_EQ(subject.user[3], 0x04000000u);
}

}  // namespace
