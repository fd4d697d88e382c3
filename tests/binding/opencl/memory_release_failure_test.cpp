// A context, memory object or sampler whose release OpenCL refuses (injected by the OpenCL test
// layer on PoCL): the destructor logs its class's line once on the binding logger and throws
// nothing; an explicit release raises bad_implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/errors.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_0/memory_factories.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace raw = quarn::generic::raw;
namespace cl = quarn::opencl_2_0;

namespace {

// Refuses the release of one object class at a time and checks what the binding does. On the
// destructor path it must log exactly one error line naming its class, and the child must still
// exit normally. An explicit raw::release must instead throw bad_implementation with its fixed
// message. Each case runs in its own layer_child, so logs and injected failures of different
// classes do not mix.
constexpr std::int32_t invalid_value = -30;

// One class under test: the OpenCL release call to refuse and the line its destructor must log.
struct release_case {
    const char* release_function;
    const char* destructor_line;
    // Makes one object of the class on the context and destroys it.
    void (*make_and_destroy)(cl::context&);
};

// Each maker drops its object at once. The context copy goes at the end of its scope, and the
// image and sampler are discarded temporaries that go at the end of their statement. So each
// release happens inside the child. The image flag 1 is the same value as test::read_write.
const std::vector<release_case> release_cases{
    {"clReleaseContext", "Exception caught in context::~context().",
     [](cl::context& context) { const cl::context copy(context); }},
    {"clReleaseMemObject", "Exception caught in memory_object::~memory_object().",
     [](cl::context& context) {
         context.create_image_2d(1, {0x10B5, 0x10DA}, 4, 4, 0, nullptr);
     }},
    {"clReleaseSampler", "Exception caught in sampler::~sampler().",
     [](cl::context& context) {
         context.create_sampler(false, quarn::generic::sampler_addressing_mode::none,
                                quarn::generic::sampler_filter_mode::nearest);
     }},
};

TEST(MemoryReleaseFailure, TheDestructorLogsItsClassesLineOnceAndThrowsNothing) {
    for (const release_case& c : release_cases) {
        test::layer_child child;
        // Error level with a file target sends the expected line to quarn.log in the child's
        // directory, where the check reads it.
        child.set("QUARN_LOG_LEVEL", "error").set("QUARN_LOG_TARGET", "file");
        child.config().present_all("2.0").fail_call(c.release_function, 1, invalid_value);
        const test::child_result result = child.run([&] {
            const std::vector<cl::device> devices = cl::get_all_devices();
            cl::context context = cl::create_context({}, devices, nullptr, nullptr);
            c.make_and_destroy(context);
            return 0;
        });
        ASSERT_EQ(result.exit_status, 0) << c.release_function << ": " << result.output;
        const std::string log = test::read_file(child.directory() + "/quarn.log");
        // One newline means one line, so the destructor logged once and nothing else reached the
        // log.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.release_function << log;
        EXPECT_TRUE(log.ends_with(std::string("] [quarn] [error] ") + c.destructor_line + "\n"))
            << log;
    }
}

TEST(MemoryReleaseFailure, AnExplicitReleaseRaisesBadImplementation) {
    test::layer_child child;
    child.config().present_all("2.0").fail_call("clReleaseMemObject", 1, invalid_value);
    const test::child_result result = child.run([] {
        const std::vector<cl::device> devices = cl::get_all_devices();
        cl::context context = cl::create_context({}, devices, nullptr, nullptr);
        const cl::buffer buffer = context.create_buffer(1, 16, nullptr);
        // Exit status 3 means the exception carried the wrong message, and 4 means release
        // returned without throwing. Only the expected exception gives 0.
        try {
            raw::release(buffer);
        } catch (const quarn::common::bad_implementation& e) {
            return std::string(e.what()) ==
                           "OpenCL release operations should never fail.  Complain to your vendor."
                       ? 0
                       : 3;
        }
        return 4;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
