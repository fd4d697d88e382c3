// A client whose static objects outlive libqv's state (destroyed at process exit) may still
// call libqv from their destructors: it must answer without touching the destroyed state.
#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace norvel::test {
namespace {

qv_call_handle* leftover_handle = nullptr;

void call_after_shutdown() {
    uint64_t count = 7;
    qv_call_handle* handle = nullptr;
    qv::argument_blocks::call_handle_device_query block{};
    std::printf("devices %d count %llu\n", qv_get_root_devices(0, nullptr, &count, nullptr),
                static_cast<unsigned long long>(count));
    std::printf("nodes %d\n", qv_get_root_capability_nodes(1, 0, nullptr, &count, nullptr));
    std::printf("find %d\n",
                qv_find_capability_nodes(1, QV_CAPABILITY_OPENCL_1_2, 0, nullptr, &count, nullptr));
    std::printf("info %d\n", qv_get_capability_node_info(1, 1, QV_NODE_INFO_CAPABILITY_TYPE, 0,
                                                         nullptr, &count, nullptr));
    std::printf("create %d\n", qv_create_call_handle(1, 1, &handle, nullptr));
    std::printf("call %d\n", qv_call_capability(leftover_handle, 41, &block, nullptr));
    qv_close_call_handle(leftover_handle);
    std::printf("stub %d version %llx\n", qv_management_call(0, nullptr, nullptr),
                static_cast<unsigned long long>(qv_version()));
    std::fflush(stdout);
}

TEST(AfterShutdown, CallsFailCleanlyAndHandlesAreStillFreed) {
    const libqv_run run = run_libqv(
        libqv_setup(opencl_layer_config{}.scripted().add_platform().add_device("OpenCL 1.2"))
            .set("QV_LOG_LEVEL", "trace"),
        [] {
            // Registered before libqv builds anything, so it runs after libqv is gone.
            std::atexit(call_after_shutdown);
            return qv_create_call_handle(1, 1, &leftover_handle, nullptr) == QV_SUCCESS ? 0 : 1;
        });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output,
              "devices -1 count 7\nnodes -1\nfind -1\ninfo -1\ncreate -1\ncall -1\nstub 0 version "
              "8000000000000000\n");
    // The shutdown lines close the log; the late calls write nothing.
    const std::vector<std::string> all = messages(run.log, {"trace", "info"});
    ASSERT_GE(all.size(), 3u) << run.log_text;
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"Started shutdown of libqv.",
                                        "Completed shutdown of libqv.", "Closing OpenCL library."}))
        << run.log_text;
}

}  // namespace
}  // namespace norvel::test
