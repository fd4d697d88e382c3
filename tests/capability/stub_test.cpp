// The ten reserved functions: each logs that it is unimplemented, zeroes what it writes and
// succeeds, without building the library state.
#include "libqv.h"
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norvel::test {
namespace {

// name serves both in failure messages and in the expected log text "name: unimplemented".
// writes_error marks the stubs that take an error out-parameter.
struct stub {
    std::string name;
    // Calls the stub with the given written out-parameters (count or size, then error).
    std::function<qv_status(uint64_t*, qv_error_record**)> call;
    bool writes_error;
};

const std::vector<stub>& stubs() {
    // Built once on first use. The same order drives both the calls and the expected log lines.
    // Each lambda passes capacity 0 and a null buffer, with n as the count or size out-parameter.
    static const std::vector<stub> all{
        {"qv_management_call",
         [](uint64_t* n, qv_error_record**) { return qv_management_call(1, nullptr, n); }, false},
        {"qv_get_device_info",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_device_info(1, 1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_device_children",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_device_children(1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_device_parents",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_device_parents(1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_capability_info",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_capability_info(1, 1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_capability_node_children",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_capability_node_children(1, 1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_capability_node_parents",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_capability_node_parents(1, 1, 0, nullptr, n, e);
         },
         true},
        {"qv_get_error_info",
         [](uint64_t* n, qv_error_record**) {
             // This one has no error out-parameter; n is its size out-parameter.
             return qv_get_error_info(nullptr, 1, 0, nullptr, n);
         },
         false},
        {"qv_get_implementation_info",
         [](uint64_t* n, qv_error_record** e) {
             return qv_get_implementation_info(1, 1, 1, 0, nullptr, n, e);
         },
         true},
        {"qv_free_error",
         [](uint64_t*, qv_error_record**) {
             qv_free_error(nullptr);
             return QV_SUCCESS;
         },
         false},
    };
    return all;
}

TEST(Stubs, ZeroTheirOutParametersLogOnceAndBuildNoState) {
    // The default setup: the layer with a default config.
    const libqv_run run = run_libqv(libqv_setup(), [] {
        for (const stub& s : stubs()) {
            uint64_t written = 0xFFFF;
            // Sentinels 0xFFFF and a non-null made-up pointer, so a stub that leaves an
            // out-parameter unwritten fails the checks.
            qv_error_record* error = reinterpret_cast<qv_error_record*>(0x1234);
            EXPECT_EQ(s.call(&written, &error), QV_SUCCESS) << s.name;
            if (s.name != "qv_free_error") {
                EXPECT_EQ(written, 0u) << s.name;
            }
            if (s.writes_error) {
                EXPECT_EQ(error, nullptr) << s.name;
            }
        }
        // EXPECT failures inside the child never reach the parent's test, so they are turned into
        // the exit status here.
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    std::vector<std::string> expected;
    for (const stub& s : stubs())
        expected.push_back(s.name + ": unimplemented");
    // At info level, and nothing else: no OpenCL loaded, no start-up or shutdown lines.
    EXPECT_EQ(messages(run.log, {"info"}), expected) << run.log_text;
    EXPECT_EQ(messages(run.log, {"trace", "info", "warning", "error", "critical"}), expected)
        << run.log_text;
}

// Every stub gets null for both out-parameters and must still succeed.
TEST(Stubs, AcceptNullOutParameters) {
    const libqv_run run = run_libqv(libqv_setup(), [] {
        for (const stub& s : stubs())
            EXPECT_EQ(s.call(nullptr, nullptr), QV_SUCCESS) << s.name;
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
}

}  // namespace
}  // namespace norvel::test
