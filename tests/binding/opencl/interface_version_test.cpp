// Discovery checks libqv's interface version before anything else: any version but the one the
// binding was written for stops it with the incompatibility error, and no other libqv function
// is called. The program stands in front of libqv (libqv_interposer.h) to answer other versions
// and count calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding_versions.h"
#include "child_checks.h"
#include "libqv_interposer.h"
#include "opencl_layer_child.h"

namespace test = norvel::test;
namespace interposer = norvel::test::libqv_interposer;

namespace {

constexpr std::uint64_t interface_version = 0x8000000000000000;
constexpr const char* incompatible =
    "The libqv version detected is incompatible with this version of QUARN.";

struct discovery {
    const char* version;
    std::function<std::size_t()> run;
};

template <typename Version>
discovery discovery_of() {
    return {Version::presented, [] { return Version::all_devices().size(); }};
}

const std::vector<discovery> discoveries = {
    discovery_of<test::opencl_1_0_version>(), discovery_of<test::opencl_1_1_version>(),
    discovery_of<test::opencl_1_2_version>(), discovery_of<test::opencl_2_0_version>(),
    discovery_of<test::opencl_2_1_version>(), discovery_of<test::opencl_2_2_version>(),
};

TEST(LibqvInterfaceVersion, AnyOtherVersionStopsDiscoveryBeforeAnyOtherLibqvCall) {
    const std::uint64_t other_versions[] = {
        0, 1, interface_version - 1, interface_version + 1, interface_version >> 32, UINT64_MAX,
    };
    test::layer_child child;
    child.config().scripted().add_platform().add_device("OpenCL 1.2 scripted");
    const test::child_result result = child.run([&] {
        test::child_checks checks;
        for (const std::uint64_t version : other_versions) {
            for (const discovery& find : discoveries) {
                const std::string what = std::string("OpenCL ") + find.version +
                                         " discovery with interface version " +
                                         std::to_string(version);
                interposer::answer_interface_version(version);
                interposer::reset_calls();
                checks.expect_throw<std::runtime_error>(what, find.run, incompatible);
                checks.expect(interposer::calls() == std::map<std::string, int>{{"qv_version", 1}},
                              what + ": calls of libqv besides one qv_version");
            }
        }
        // The same discovery with libqv's own answer goes on to list the devices.
        interposer::answer_interface_version(std::nullopt);
        interposer::reset_calls();
        checks.expect(discoveries[2].run() == 1, "the right interface version finds the device");
        checks.expect(interposer::calls()["qv_get_root_devices"] > 0,
                      "the right interface version lists the root devices");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
