// Contexts of every version through libqv and the OpenCL test layer on PoCL: creation on a
// device list or by type, copies and identity, the devices, platform and properties a context
// reports, waiting for events, and the refusals made before OpenCL is called.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.h"
#include "context_versions.h"
#include "opencl/generic/raw.h"
#include "typed_versions.h"
#include "version_child_test.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace raw = quarn::generic::raw;

namespace {

// Used both as the key of a well-formed property list and as the key of the lists that must be
// refused.
constexpr std::intptr_t context_platform = 0x1084;  // CL_CONTEXT_PLATFORM
// Passed as the device type to create_from_type; with every low 32 bits set, no device type is
// left out, so the run's devices are found by type.
constexpr std::uint64_t all_device_types = 0xFFFFFFFF;

// Typed over every version, so one body covers all six namespaces; each case hands run a lambda
// that receives a child_checks and the version's device list, and uses the fixture's api for the
// version's context type and creators.
template <typename Version>
class Context : public test::version_child_test<Version> {};

TYPED_TEST_SUITE(Context, test::all_versions, test::version_names);

// Reference counts are read from OpenCL through raw::refcount, so they show whether copying a
// wrapper retains the context and whether destroying it releases it.
TYPED_TEST(Context, CopiesShareTheOpenCLContextAndCountTheirReference) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        const typename api::context original = api::create({}, devices);
        // The later checks are relative to this count, and a fresh context must start at one.
        const std::uint32_t count = raw::refcount(original);
        checks.expect(count == 1, "a new context holds one reference");
        {
            // The copy lives only in this block, so the check after it sees the count once the
            // copy's destructor has run.
            const typename api::context copy(original);
            checks.expect(raw::refcount(original) == count + 1, "a copy adds one reference");
            // Equality, hash and ordering must all agree, so a context and its copy act as one key
            // in hashed and ordered containers.
            checks.expect(copy == original && copy.hash() == original.hash(),
                          "a copy compares and hashes equal");
            checks.expect(!(copy < original) && !(original < copy), "neither copy is less");
        }
        checks.expect(raw::refcount(original) == count, "destroying the copy gives it back");
    });
}

TYPED_TEST(Context, ReportsItsDevicesAndPlatformOnItsOwnCallHandle) {
    using api = typename TestFixture::api;
    // The 2 given after the lambda goes with the check below that both devices are reported.
    this->run(
        [](test::child_checks& checks, const auto& devices) {
            const typename api::context context = api::create({}, devices);
            // The .get() pointers are compared, so the context must hold the very same call handle
            // object as the first device, not merely an equal one.
            checks.expect(
                raw::get_call_handle(context).get() == raw::get_call_handle(devices[0]).get(),
                "the context keeps the first device's call handle");
            // The devices come from the context, and each must carry the context's handle, checked
            // by pointer.
            const auto reported = context.get_devices();
            checks.expect(reported.size() == 2, "both devices are reported");
            for (const auto& device : reported) {
                checks.expect(
                    raw::get_call_handle(device).get() == raw::get_call_handle(context).get(),
                    "a reported device carries the context's call handle");
            }
            // Compared as wrappers, so this holds only if the context's platform equals the one
            // devices[0] reports.
            checks.expect(context.get_platform() == devices[0].get_platform(),
                          "the platform is the first device's");
        },
        2);
}

TYPED_TEST(Context, ReportsThePropertiesItWasMadeWith) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        // With no properties the list comes back empty, not as a lone closing zero.
        checks.expect(api::create({}, devices).get_properties().empty(),
                      "no properties give an empty list");
        // The raw platform pointer becomes an intptr_t because every entry of a property list, key
        // or value, has that one type.
        const auto platform =
            reinterpret_cast<std::intptr_t>(raw::get_raw_handle(devices[0].get_platform()));
        // Key, value and the closing zero: the smallest well-formed list with one property.
        const std::vector<std::intptr_t> properties{context_platform, platform, 0};
        // The whole vector is compared, so the reported list must keep all three entries in order.
        checks.expect(api::create(properties, devices).get_properties() == properties,
                      "a list is reported as given, closing zero included");
    });
}

TYPED_TEST(Context, IsMadeByDeviceType) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        // create_from_type has no device to take a call handle from, so it is given the first
        // device's.
        const qv::call_handle& handle = raw::get_call_handle(devices[0]);
        const typename api::context context = api::create_from_type(handle, {}, all_device_types);
        checks.expect(raw::get_call_handle(context).get() == handle.get(),
                      "the context keeps the call handle given");
        // Vector equality: the devices found by type must be the run's list, with the same count
        // and order.
        checks.expect(context.get_devices() == devices, "the device is the context's");
    });
}

TYPED_TEST(Context, RefusesBeforeCallingOpenCL) {
    using api = typename TestFixture::api;
    // Taken before run, as the log that calls_since reads inside the child.
    const std::string log = this->child_.log_calls();
    this->run([&](test::child_checks& checks, const auto& devices) {
        std::size_t mark = 0;
        // This first call only moves mark past the calls logged so far, such as those made while
        // finding the devices; its result is dropped.
        test::calls_since(log, mark);
        // An empty device list is refused with this exact message.
        checks.expect_throw<std::logic_error>(
            "no devices", [&] { api::create({}, {}); },
            "Cannot create a context without supplying any devices!");
        // OpenCL would read an unterminated list past its end.
        checks.expect_throw<quarn::common::invalid_value>(
            "a property list without its closing zero", [&] {
                api::create({context_platform, 0x1234}, devices);
            });
        // A list holding only the key has neither a value nor a closing zero, and create_from_type
        // refuses it as create does.
        checks.expect_throw<quarn::common::invalid_value>("the same by type", [&] {
            api::create_from_type(raw::get_call_handle(devices[0]), {context_platform},
                                  all_device_types);
        });
        // Nothing is logged after mark, so all three refusals happened before any OpenCL call.
        checks.expect(test::calls_since(log, mark).empty(), "OpenCL is not called");
    });
}

TYPED_TEST(Context, WaitingForNoEventsIsOpenCLsInvalidValue) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        // Unlike the refusals above, this one is not made ahead of time: the empty list reaches
        // OpenCL, and its error comes back as invalid_value.
        checks.expect_throw<quarn::common::invalid_value>(
            "an empty wait list", [&] { context.wait_for_events(0, nullptr); });
    });
}

}  // namespace
