// A library state that cannot be built (memory exhausted during construction) must not throw
// into C callers; the next call builds it again. This program replaces the global allocation
// functions so that a child can make every allocation fail for a while.
#include "libqv.h"
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> refuse_allocations{false};
std::atomic<void*> last_freed{nullptr};

}  // namespace

void* operator new(std::size_t size) {
    if (refuse_allocations.load())
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    last_freed.store(memory);
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}

namespace norvel::test {
namespace {

TEST(StateConstruction, FailingGivesUnrecoverableErrorAndIsTriedAgain) {
    const libqv_run run = run_libqv(
        libqv_setup(opencl_layer_config{}.scripted().add_platform().add_device("OpenCL 1.2")), [] {
            auto* handle = new qv_call_handle{nullptr, 1};
            uint64_t count = 99;
            refuse_allocations.store(true);
            const qv_status refused = qv_get_root_devices(0, nullptr, &count, nullptr);
            qv_close_call_handle(handle);
            void* const freed = last_freed.load();
            refuse_allocations.store(false);
            EXPECT_EQ(refused, QV_UNRECOVERABLE_ERROR);
            EXPECT_EQ(count, 99u);
            EXPECT_EQ(freed, handle) << "closing frees the handle even without a state";
            EXPECT_EQ(qv_get_root_devices(0, nullptr, &count, nullptr), QV_SUCCESS);
            EXPECT_EQ(count, 1u);
            return testing::Test::HasFailure() ? 1 : 0;
        });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    const std::vector<std::string> info = messages(run.log, {"info"});
    EXPECT_EQ(std::count(info.begin(), info.end(), "Completed initialization of libqv."), 1)
        << run.log_text;
}

}  // namespace
}  // namespace norvel::test
