// Buffers, sub-buffers and pipes of every version through libqv and the OpenCL test layer on
// PoCL: what a buffer answers, how copies count their reference, a sub-buffer's region and
// parent, and OpenCL's refusals as their exception classes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"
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

// Each case runs once per version in test::all_versions, with a body that gets child_checks and
// the devices found. The bodies use the raw accessors and the call log to see reference counts,
// shared handles and which release calls reached OpenCL. Cases for features a version lacks are
// skipped by comparing the version's index.
template <typename Version>
class MemoryObject : public test::version_child_test<Version> {};

// version_names gives each typed instance of the suite its name in gtest's output.
TYPED_TEST_SUITE(MemoryObject, test::all_versions, test::version_names);

// The buffer is made over a host array with use_host_pointer, so host_ptr must give back that
// array's address. The flags must come back as the same OR of read_write 0x1 and use_host_pointer
// 0x8, that is 0x9.
TYPED_TEST(MemoryObject, ABufferAnswersWhatItWasMadeWith) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        std::array<unsigned char, 256> host{};
        const auto buffer =
            context.create_buffer(read_write | use_host_pointer, host.size(), host.data());
        checks.expect(buffer.flags() == (read_write | use_host_pointer), "flags");
        checks.expect(buffer.size() == host.size(), "size");
        checks.expect(buffer.host_ptr() == host.data(), "host pointer");
        checks.expect(buffer.get_context() == context, "context");
        // Comparing the get() of both call handles checks that buffer and context point at one
        // shared handle object, not at two equal ones.
        checks.expect(raw::get_call_handle(buffer).get() == raw::get_call_handle(context).get(),
                      "the buffer shares the context's call handle");
    });
}

TYPED_TEST(MemoryObject, CopiesCountTheirReference) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        // A null host pointer without a host-pointer flag leaves OpenCL to allocate the 64 bytes
        // itself.
        const auto buffer = context.create_buffer(read_write, 64, nullptr);
        checks.expect(raw::refcount(buffer) == 1, "a new buffer holds one reference");
        {
            const typename TestFixture::traits::memory_object copy(buffer);
            checks.expect(raw::refcount(buffer) == 2, "a copy adds one reference");
        }
        checks.expect(raw::refcount(buffer) == 1, "destroying the copy gives it back");
    });
}

TYPED_TEST(MemoryObject, MovesTakeTheReferenceAlong) {
    using api = typename TestFixture::api;
    // The log is asked for before run, and the lambda captures it by reference so calls_since can
    // read the child's calls.
    const std::string log = this->child_.log_calls();
    this->run([&](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        auto first = context.create_image_2d(read_write, {0x10B5, 0x10DA}, 4, 4, 0, nullptr);
        // The second image exists so the move assignment below has an old image of its own to
        // release.
        auto second = context.create_image_2d(read_write, {0x10B5, 0x10DA}, 4, 4, 0, nullptr);
        const auto* const first_handle = raw::get_raw_handle(first);
        std::size_t mark = 0;
        // This call only moves mark past everything logged so far, so the next calls_since returns
        // just what the moves cause.
        test::calls_since(log, mark);
        auto moved(std::move(first));
        checks.expect(raw::get_raw_handle(moved) == first_handle &&
                          raw::get_raw_handle(first) == nullptr &&
                          raw::get_call_handle(first).get() == nullptr,
                      "a move construction leaves the source empty");
        // The move assignment releases second's own image, which is the single clReleaseMemObject
        // expected. moved is emptied into second rather than copied.
        second = std::move(moved);
        checks.expect(raw::get_raw_handle(second) == first_handle, "a move assignment takes over");
        checks.expect(
            test::calls_since(log, mark) == std::vector<std::string>{"clReleaseMemObject"},
            "only the target's old image is released");
        { const auto gone = std::move(moved); }
        first = std::move(moved);
        checks.expect(test::calls_since(log, mark).empty(),
                      "moved-from images release nothing when destroyed or assigned to");
    });
}

// The parent is 4096 bytes and the region starts at origin 1024 with 512 bytes, so it covers bytes
// 1024 to 1535 of the parent.
TYPED_TEST(MemoryObject, ASubBufferAnswersItsRegionAndParent) {
    using api = typename TestFixture::api;
    // By the skip message, indexes 1 and up have sub-buffers. if constexpr keeps the else branch
    // from being instantiated for index 0.
    if constexpr (TypeParam::index < 1) {
        GTEST_SKIP() << "sub-buffers come with OpenCL 1.1";
    } else {
        this->run([](test::child_checks& checks, const auto& devices) {
            typename api::context context = api::create({}, devices);
            auto parent = context.create_buffer(read_write, 4096, nullptr);
            // The origin must be aligned to the device's base address alignment.
            auto region = context.create_sub_buffer(parent, read_write, 1024, 512);
            checks.expect(region.offset() == 1024, "origin");
            checks.expect(region.size() == 512, "size");
            const auto found = region.parent_buffer();
            checks.expect(raw::get_raw_handle(found) == raw::get_raw_handle(parent), "the parent");
            // parent_buffer hands back a new wrapper holding its own reference, so the count is
            // three rather than two while found lives.
            checks.expect(raw::refcount(parent) == 3,
                          "the parent is held by its wrapper, the sub-buffer and the one found");
        });
    }
}

TYPED_TEST(MemoryObject, AFailedCreationThrowsTheClassOfItsStatus) {
    using api = typename TestFixture::api;
    // The failure is configured before run, so it is in place when the child starts. The injected
    // status -4 must come back as mem_object_allocation_failure, and a size of 0 must come back as
    // invalid_buffer_size.
    this->child_.config().fail_call("clCreateBuffer", 1, -4);
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        checks.expect_throw<quarn::common::mem_object_allocation_failure>(
            "an injected failure", [&] { context.create_buffer(read_write, 64, nullptr); });
        checks.expect_throw<quarn::common::invalid_buffer_size>(
            "a size of 0", [&] { context.create_buffer(read_write, 0, nullptr); });
    });
}

TYPED_TEST(MemoryObject, PipesAreRefusedByPoCL) {
    using api = typename TestFixture::api;
    // By the skip message, pipes start at index 3. Below that index the pipe call is never
    // instantiated.
    if constexpr (TypeParam::index < 3) {
        GTEST_SKIP() << "pipes come with OpenCL 2.0";
    } else {
        this->run([](test::child_checks& checks, const auto& devices) {
            typename api::context context = api::create({}, devices);
            // PoCL refuses the pipe, and the binding must report that refusal as
            // invalid_operation.
            checks.expect_throw<quarn::common::invalid_operation>(
                "a pipe", [&] { context.create_pipe(read_write, 16, 4); });
        });
    }
}

}  // namespace
