// Programs of every version through libqv and the OpenCL test layer on PoCL: builds that fail
// and succeed, kernels by name and all at once, binaries on two devices and programs made
// again from them, what a program reports, and its copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.h"
#include "opencl_layer_control.h"
#include "program_fixture.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace common = quarn::common;
namespace raw = quarn::generic::raw;

namespace {

// Each version gets its own instantiation; inside a test, TestFixture names
// ProgramTest<TypeParam>, which supplies the program and traits aliases, run and built.
template <typename Version>
using Program = test::ProgramTest<Version>;

// Every typed test runs once per type in test::all_versions, and test::version_names gives each
// instantiation its readable suffix.
TYPED_TEST_SUITE(Program, test::all_versions, test::version_names);

// The raw device handles, which identify devices found through different call handles.
template <typename Device>
std::vector<_qv_cl_device_id*> ids_of(const std::vector<Device>& devices) {
    // The ids keep the input order, so two equal results mean the same devices in the same order.
    std::vector<_qv_cl_device_id*> ids;
    for (const Device& d : devices) {
        ids.push_back(raw::get_raw_handle(d));
    }
    return ids;
}

template <typename Kernel>
std::vector<std::string> names_of(const std::vector<Kernel>& kernels) {
    std::vector<std::string> names;
    for (const Kernel& k : kernels) {
        names.push_back(k.function_name());
    }
    // Sorted, so comparisons do not depend on the order in which the program hands its kernels
    // back.
    std::sort(names.begin(), names.end());
    return names;
}

TYPED_TEST(Program, ASyntaxErrorBuildsToAFailedStatusWithALog) {
    this->run([](test::child_checks& checks, auto& s) {
        auto broken = s.on.create_program_from_source(test::syntax_error_source);
        // A failing compile has to report through the build status and log, not through an
        // exception; an exception is recorded as a failed check, and the test still goes on to
        // inspect the status.
        try {
            broken.build(s.devices, "", nullptr, nullptr);
        } catch (const std::exception& e) {
            checks.expect(false, std::string("build raised ") + e.what());
        }
        checks.expect(broken.build_status(s.devices[0]) == test::build_error,
                      "the build status is an error");
        const std::string log = broken.build_log(s.devices[0]);
        // The log must not be empty, and its last character must not be a NUL, so the returned
        // string leaves out the terminator.
        checks.expect(!log.empty() && log.back() != '\0', "the log is text without its NUL");

        // The source is valid, so the only thing that can fail the next build is the unknown
        // option, which must come out as invalid_build_options.
        auto fine = s.on.create_program_from_source(std::string(test::two_kernels_source));
        checks.expect_throw<common::invalid_build_options>(
            "a bad option", [&] { fine.build(s.devices, "-no-such-option", nullptr, nullptr); });
    });
}

TYPED_TEST(Program, AProgramWithTwoKernelsListsAndCreatesBoth) {
    using program = typename TestFixture::program;
    this->run([](test::child_checks& checks, auto& s) {
        program unbuilt = s.on.create_program_from_source(test::two_kernels_source);
        checks.expect_throw<common::invalid_program_executable>(
            "a kernel of a program not built", [&] { unbuilt.create_kernel("put"); });

        program built = TestFixture::built(checks, s, test::two_kernels_source);
        // Listed in sorted order to match what names_of returns.
        const std::vector<std::string> both{"put", "twice"};
        checks.expect(names_of(built.create_all_kernels()) == both, "both kernels are made");
        checks.expect(built.create_kernel("twice").function_name() == "twice", "a kernel by name");
        // num_args reports the kernel's argument count, which is 2 for put.
        checks.expect(built.create_kernel("put").num_args() == 2, "the kernel's arguments");
        // Only some versions have kernel_names and num_kernels; the requires-expression drops this
        // block at compile time for a program type without kernel_names.
        if constexpr (requires { built.kernel_names(); }) {
            std::vector<std::string> names = built.kernel_names();
            std::sort(names.begin(), names.end());
            checks.expect(names == both, "both kernel names are listed");
            checks.expect(built.num_kernels() == 2, "two kernels are counted");
        }
        checks.expect_throw<common::invalid_kernel_name>("a kernel the program lacks",
                                                         [&] { built.create_kernel("missing"); });

        // A source with only an ordinary function still builds, and create_all_kernels then
        // returns an empty vector instead of raising.
        program none = TestFixture::built(checks, s, "int helper(int x) { return x + 1; }");
        checks.expect(none.create_all_kernels().empty(), "a program without kernels has none");
    });
}

TYPED_TEST(Program, RebuiltFromItsOwnBinariesOnTwoDevicesItYieldsTheSameKernels) {
    using program = typename TestFixture::program;
    using device_binary = quarn::generic::device_binary<typename TestFixture::traits>;
    // run gets 2 as its second argument, and the checks below depend on two devices: two binaries,
    // and targets 0 and 1.
    this->run(
        [](test::child_checks& checks, auto& s) {
            program original = TestFixture::built(checks, s, test::two_kernels_source);
            const auto devices = original.get_devices();
            // Devices are compared by their raw handles, in order.
            checks.expect(ids_of(devices) == ids_of(s.devices),
                          "the program's devices are the context's");
            const std::vector<device_binary> binaries = original.binaries();
            // binaries() pairs each device with its binary, in the order get_devices gives.
            checks.expect(binaries.size() == 2, "one binary per device");
            // The bound takes the smaller of the two sizes, so a wrong binary count cannot index
            // past either vector.
            for (std::size_t i = 0; i < binaries.size() && i < devices.size(); ++i) {
                checks.expect(binaries[i].device == devices[i] && !binaries[i].binary.empty(),
                              "binary " + std::to_string(i) + " is its device's, in order");
            }

            // Given in the other order, the devices keep it and so do the binaries.
            const std::vector<device_binary> reversed(binaries.rbegin(), binaries.rend());
            // It is made from the reversed list, for example [device 1, device 0], so the new
            // program's first device is the original's last.
            program again = s.on.create_program_from_binary(reversed);
            // A program made from binaries still needs a build before kernels can be made; the
            // empty list means every device of the program.
            again.build({}, "", nullptr, nullptr);
            const auto again_devices = again.get_devices();
            const std::vector<device_binary> again_binaries = again.binaries();
            checks.expect(again_devices.size() == 2 &&
                              ids_of(again_devices).front() == ids_of(devices).back(),
                          "the new program lists the devices in the order given");
            for (std::size_t i = 0; i < again_binaries.size() && i < again_devices.size(); ++i) {
                checks.expect(again_binaries[i].device == again_devices[i],
                              "the new program's binaries follow its devices");
            }
            // Both sides are sorted by names_of, so only the set of kernel names is compared.
            checks.expect(
                names_of(again.create_all_kernels()) == names_of(original.create_all_kernels()),
                "the same kernels");

            // And they run on either device.
            for (std::size_t d = 0; d < 2; ++d) {
                // A buffer of one int on device d, for the kernel to write into.
                test::int_buffer out(s.target(d), 1);
                auto k = again.create_kernel("twice");
                const std::int32_t value = 21;
                // Argument 0 is the output buffer, passed raw with a pointer's size; argument 1 is
                // the int value.
                k.set_argument_raw(0, sizeof(void*), out.argument());
                k.set_argument_raw(1, sizeof(value), &value);
                // twice must write 2 × 21 = 42 into out, and run_kernel returns 0 on success.
                checks.expect(test::run_kernel(s.target(d), raw::get_raw_handle(k)) == 0 &&
                                  test::read_ints(s.target(d), out, 1).front() == 42,
                              "the rebuilt kernel runs on device " + std::to_string(d));
            }
        },
        2);
}

TYPED_TEST(Program, AnEmptyBinaryListIsRefusedBeforeOpenCL) {
    using device_binary = quarn::generic::device_binary<typename TestFixture::traits>;
    this->run([](test::child_checks& checks, auto& s) {
        std::size_t mark = 0;
        // calls_since moves mark past everything logged so far, so the later call sees only what
        // the throwing call made.
        test::calls_since(s.call_log, mark);
        // The empty vector is refused with a logic_error that carries exactly this message.
        checks.expect_throw<std::logic_error>(
            "no binaries", [&] { s.on.create_program_from_binary(std::vector<device_binary>{}); },
            "Cannot create a device binary from an empty collection of binaries.");
        checks.expect(test::calls_since(s.call_log, mark).empty(), "OpenCL is not asked");
        // One entry whose binary is empty is refused with invalid_value instead.
        checks.expect_throw<common::invalid_value>("an empty binary", [&] {
            s.on.create_program_from_binary({device_binary{s.devices[0], {}}});
        });
    });
}

TYPED_TEST(Program, ReportsItsSourceContextAndDevicesAndCountsItsCopies) {
    using program = typename TestFixture::program;
    this->run([](test::child_checks& checks, auto& s) {
        const std::string source = test::two_kernels_source;
        program made = s.on.create_program_from_source(source);
        checks.expect(made.source_code() == source, "the source");
        checks.expect(made.get_context() == s.on, "the context");
        checks.expect(made.get_devices() == s.devices, "the devices");

        // The count before any copies; the later checks are relative to it, so references held
        // elsewhere do not matter.
        const std::uint32_t count = raw::refcount(made);
        {
            const program copy(made);
            checks.expect(raw::refcount(made) == count + 1, "a copy adds a reference");
            // The version's raw::create_program.
            const program same =
                raw::creator<program>{}(raw::get_call_handle(made), raw::get_raw_handle(made));
            // All three wrappers, the original, the copy and the one built from the raw handles,
            // must agree on == and hash().
            checks.expect(same == made && same.hash() == made.hash() && copy == made,
                          "wrappers of one program compare and hash equal");
        }
        // Leaving the block destroys both copy and same, and the count must be back to its earlier
        // value.
        checks.expect(raw::refcount(made) == count, "destroyed copies give theirs back");

        // The kernel comes from a program built separately, so only the call handle is expected to
        // match made's.
        const auto kernel = TestFixture::built(checks, s, source.c_str()).create_kernel("put");
        checks.expect(
            raw::get_call_handle(kernel.get_program()).get() == raw::get_call_handle(made).get(),
            "a kernel's program shares its call handle");
        checks.expect(kernel.get_context() == s.on, "a kernel's context");
    });
}

TYPED_TEST(Program, AnEmptyDeviceListBuildsForEveryDeviceOfTheProgram) {
    this->run([](test::child_checks& checks, auto& s) {
        auto made = s.on.create_program_from_source(test::two_kernels_source);
        std::size_t mark = 0;
        test::calls_since(s.call_log, mark);
        // The build gets an empty device list; the call log then shows what reached
        // clBuildProgram.
        made.build({}, "", nullptr, nullptr);
        const std::vector<test::logged_call> calls = test::read_call_log(s.call_log);
        // The search runs from the end, so it finds the most recent clBuildProgram.
        const auto build = std::find_if(calls.rbegin(), calls.rend(), [](const auto& call) {
            return call.function == "clBuildProgram";
        });
        // Argument 1 is the device count and argument 2 the device list, both zero; argument 3,
        // the options pointer, is not null even for an empty options string.
        checks.expect(build != calls.rend() && build->arguments.at(1) == 0 &&
                          build->arguments.at(2) == 0 && build->arguments.at(3) != 0,
                      "count 0, a null list and options that are not null");
        checks.expect(made.build_status(s.devices[0]) == test::build_success, "it builds");
    });
}

// A release OpenCL refuses, in a destructor: one error line on the binding's log, no exception.
class ProgramReleaseFailure : public test::ProgramTest<test::opencl_1_2_version> {
protected:
    // Fails the first call of the release function; the body destroys one wrapper.
    void expect_one_line(const std::string& release, const std::string& line,
                         const std::function<void(test::child_checks&, scene&)>& body) {
        // Only error-level messages go out, and they go to a file, so the log holds just the
        // destructor's line.
        child_.set("QUARN_LOG_LEVEL", "error").set("QUARN_LOG_TARGET", "file");
        // The first call of the named release function returns -44 instead of succeeding.
        child_.config().fail_call(release, 1, -44);
        run(body);
        const std::string log = test::read_file(child_.directory() + "/quarn.log");
        // Exactly one newline means exactly one log line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_TRUE(log.ends_with("] [quarn] [error] " + line + "\n")) << log;
    }
};

TEST_F(ProgramReleaseFailure, AProgramLogsItsLine) {
    expect_one_line("clReleaseProgram", "Exception caught in program::~program().",
                    [](test::child_checks&, scene& s) {
                        // The returned program is a discarded temporary, so its destructor meets
                        // the failing release at the end of this statement.
                        s.on.create_program_from_source(test::two_kernels_source);
                    });
}

TEST_F(ProgramReleaseFailure, AKernelLogsItsLine) {
    expect_one_line("clReleaseKernel", "Exception caught in kernel::~kernel().",
                    [](test::child_checks& checks, scene& s) {
                        // Only clReleaseKernel is made to fail, so destroying the built program's
                        // temporary adds no line.
                        built(checks, s, test::two_kernels_source).create_kernel("put");
                    });
}

}  // namespace
