// The wrapper convention, checked once over every wrapper class of every version namespace.
// Each case runs in a child process in front of the OpenCL test layer presenting PoCL as the
// class's version; the layer's call log shows which retains and releases each step makes.
// Devices count references from OpenCL 1.2 on; platforms and older devices make no call.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "binding_versions.h"
#include "common/qv_wrapper.h"
#include "opencl/generic/raw.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;

namespace {

// Under this role the tested wrapper is the version's device class and the raw handle is the
// device's own OpenCL handle, so retains and releases show up as clRetainDevice and
// clReleaseDevice once the version counts them.
struct device_role {
    template <typename Version>
    using wrapper = typename Version::device;

    template <typename Version>
    static auto raw_handle(const typename Version::device& d) {
        return Version::raw_of(d);
    }
};

// Under this role the same single device is the starting point, but the raw handle is that
// device's platform, so the platform wrapper runs through the same rules.
struct platform_role {
    template <typename Version>
    using wrapper = typename Version::platform;

    template <typename Version>
    static auto raw_handle(const typename Version::device& d) {
        return Version::raw_platform_of(d);
    }
};

// Pairs a version with a role; `counted` alone decides whether the expected transcript lists
// retain and release calls.
template <typename Version, typename Role>
struct wrapper_case {
    using version = Version;
    using role = Role;
    using wrapper = typename Role::template wrapper<Version>;
    // OpenCL counts device references from 1.2 on, and never platform references.
    static constexpr bool counted = std::is_same_v<Role, device_role> && Version::index >= 2;
};

// Puts a space before each name, so an empty list gives an empty string and {"a", "b"} gives " a
// b", which makes a line read "copy: clRetainDevice clReleaseDevice".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// Runs every rule on one class and writes what each step did, one line per step.
template <typename Case>
int run_rules(const std::string& call_log, const std::string& transcript_path) {
    using version = typename Case::version;
    using wrapper = typename Case::wrapper;
    using quarn::generic::raw::get_call_handle;
    using quarn::generic::raw::get_raw_handle;

    // One line per step, in order, compared whole against expected_transcript.
    std::vector<std::string> lines;
    std::size_t mark = 0;
    // The first calls_since only moves `mark` past whatever was logged before the action, so the
    // second one reports just the action's calls; a non-empty outcome is appended after " -> ",
    // giving for example "copy assign: clReleaseDevice clRetainDevice -> yes".
    const auto step = [&](const std::string& name, const auto& action) {
        test::calls_since(call_log, mark);
        const std::string outcome = action();
        lines.push_back(name + ":" + joined(test::calls_since(call_log, mark)) +
                        (outcome.empty() ? "" : " -> " + outcome));
    };
    const auto yes_no = [](bool value) { return std::string(value ? "yes" : "no"); };

    // Exactly one device is needed; the nonzero status makes the test's exit-status assertion
    // fail.
    const std::vector<typename version::device> devices = version::all_devices();
    if (devices.size() != 1)
        return 3;
    // Every wrapper below shares this call handle, so equality and the raw-handle checks compare
    // like with like.
    const qv::call_handle& handle = get_call_handle(devices[0]);
    const auto raw = Case::role::template raw_handle<version>(devices[0]);

    // take_ownership adopts the reference without retaining it, so the step logs only the release
    // made on destruction.
    step("adopt and destroy", [&] {
        wrapper w(handle, raw, typename version::take_ownership{});
        return std::string();
    });
    // create_reference retains on construction and releases on destruction.
    step("create reference", [&] {
        wrapper w(handle, raw, typename version::create_reference{});
        return std::string();
    });
    // The calls made while creating `a` are dropped by the next step's leading calls_since.
    wrapper a = version::create(handle, raw);
    step("copy", [&] {
        wrapper b(a);
        return yes_no(b == a && b.hash() == a.hash());
    });
    // Self-copy must keep the raw handle and make no OpenCL call at all.
    step("copy assign to itself", [&] {
        auto& self = a;
        a = self;
        return yes_no(get_raw_handle(a) == raw);
    });
    wrapper b = version::create(handle, raw);
    test::calls_since(call_log, mark);
    // The old reference held by `a` is released before `b`'s is retained, and the expected
    // transcript fixes that order.
    step("copy assign", [&] {
        a = b;
        return yes_no(a == b);
    });
    // A move takes `b`'s reference with no retain and releases `a`'s old one, leaving `b` with a
    // null raw handle and a null call handle.
    step("move assign", [&] {
        a = std::move(b);
        return yes_no(get_raw_handle(a) == raw && get_raw_handle(b) == nullptr &&
                      get_call_handle(b).get() == nullptr);
    });
    // Releasing an empty wrapper makes no call.
    step("release moved-from", [&] {
        quarn::generic::raw::release(b);
        return std::string();
    });
    // Both outcomes are recorded as text, so the expected transcript, not this step, decides:
    // counted cases must throw unrecoverable_error, uncounted ones must give an empty copy.
    step("copy moved-from", [&] {
        try {
            wrapper c(b);
            return "empty " + yes_no(get_raw_handle(c) == nullptr);
        } catch (const qv::unrecoverable_error&) {
            return std::string("unrecoverable_error");
        }
    });
    step("destroy moved-from", [&] {
        { wrapper gone = std::move(b); }
        return std::string();
    });
    step("move assign to itself", [&] {
        auto& self = a;
        a = std::move(self);
        return yes_no(get_raw_handle(a) == raw && get_call_handle(a).get() == handle.get());
    });
    // Only whether the count is at least one is recorded, so the transcript does not depend on the
    // actual count.
    step("refcount", [&] { return std::to_string(quarn::generic::raw::refcount(a) >= 1 ? 1 : 0); });
    // The same OpenCL object reached through another call handle is another wrapper.
    const std::vector<typename version::device> again = version::all_devices();
    // `again` comes from a second all_devices call, so its call handle differs from `handle`; a
    // wrapper over the same raw handle through it must compare unequal, and `<` must follow the
    // order of the two call-handle addresses.
    step("identity", [&] {
        const wrapper other(get_call_handle(again.at(0)), raw,
                            typename version::create_reference{});
        const bool handles_ordered = get_call_handle(a).get() < get_call_handle(other).get();
        return yes_no(!(a == other) && (a < other) == handles_ordered &&
                      (other < a) != handles_ordered);
    });
    test::calls_since(call_log, mark);

    // The transcript goes to a file because this runs in the child; the parent reads it back and
    // compares.
    std::ofstream(transcript_path) << [&] {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }();
    return 0;
}

// Builds the transcript run_rules must produce; counted cases gain the retain and release names,
// for example "copy assign: clReleaseDevice clRetainDevice -> yes" against "copy assign: -> yes"
// when uncounted.
template <typename Case>
std::string expected_transcript() {
    const bool c = Case::counted;
    const std::string retain = c ? " clRetainDevice" : "";
    const std::string release = c ? " clReleaseDevice" : "";
    return "adopt and destroy:" + release + "\n" + "create reference:" + retain + release + "\n" +
           "copy:" + retain + release + " -> yes\n" + "copy assign to itself: -> yes\n" +
           "copy assign:" + release + retain + " -> yes\n" + "move assign:" + release +
           " -> yes\n" + "release moved-from:\n" + "copy moved-from: -> " +
           (c ? "unrecoverable_error" : "empty yes") + "\n" + "destroy moved-from:\n" +
           "move assign to itself: -> yes\n" +
           "refcount:" + (c ? " clGetDeviceInfo clGetDeviceInfo" : "") + " -> 1\n" +
           "identity:" + retain + release + " -> yes\n";
}

template <typename Case>
class WrapperConvention : public ::testing::Test {};

using wrapper_cases = ::testing::Types<wrapper_case<test::opencl_1_0_version, device_role>,
                                       wrapper_case<test::opencl_1_1_version, device_role>,
                                       wrapper_case<test::opencl_1_2_version, device_role>,
                                       wrapper_case<test::opencl_2_0_version, device_role>,
                                       wrapper_case<test::opencl_2_1_version, device_role>,
                                       wrapper_case<test::opencl_2_2_version, device_role>,
                                       wrapper_case<test::opencl_1_0_version, platform_role>,
                                       wrapper_case<test::opencl_1_1_version, platform_role>,
                                       wrapper_case<test::opencl_1_2_version, platform_role>,
                                       wrapper_case<test::opencl_2_0_version, platform_role>,
                                       wrapper_case<test::opencl_2_1_version, platform_role>,
                                       wrapper_case<test::opencl_2_2_version, platform_role>>;

// Names each case as its role followed by the presented version string, with the character before
// the last one overwritten by '_'.
class case_names {
public:
    template <typename Case>
    static std::string GetName(int) {
        std::string name =
            std::string(std::is_same_v<typename Case::role, device_role> ? "device_"
                                                                         : "platform_") +
            Case::version::presented;
        name[name.size() - 2] = '_';
        return name;
    }
};

TYPED_TEST_SUITE(WrapperConvention, wrapper_cases, case_names);

// The transcript path lies in the child's working directory, which the parent reads after the
// child exits; a nonzero exit stops the test before that comparison.
TYPED_TEST(WrapperConvention, TakesSharesAndGivesBackReferencesByTheRules) {
    test::layer_child child;
    child.config().present_all(TypeParam::version::presented);
    const std::string transcript = child.directory() + "/transcript.txt";
    const std::string call_log = child.log_calls();
    const test::child_result result =
        child.run([&] { return run_rules<TypeParam>(call_log, transcript); });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(test::read_file(transcript), expected_transcript<TypeParam>());
}

}  // namespace
