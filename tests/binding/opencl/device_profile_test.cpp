// The device's profile tests on every version: only the exact text "EMBEDDED_PROFILE" is the
// embedded profile, and every other text, however close to either profile name, counts as the
// full profile (unlike the platform's tests, which want "FULL_PROFILE" exactly). Each text is
// the answer of a scripted device of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace test = norvel::test;

namespace {

// The query whose answer each scripted device below is given as raw bytes.
constexpr std::uint32_t device_profile = 0x102E;

struct profile_case {
    const char* what;
    std::string answer;  // the bytes OpenCL answers
    bool embedded;
};

// The lengths keep the closing '\0', e.g. "FULL_PROFILE" has 12 characters and is passed with 13
// bytes; "an empty text" is that '\0' alone, while "an answer of no bytes" has none.
const std::vector<profile_case> profile_cases = {
    {"the full profile", std::string("FULL_PROFILE", 13), false},
    {"the embedded profile", std::string("EMBEDDED_PROFILE", 17), true},
    {"an empty text", std::string(1, '\0'), false},
    {"an answer of no bytes", std::string(), false},
    {"embedded in lower case", std::string("embedded_profile", 17), false},
    {"full in lower case", std::string("full_profile", 13), false},
    {"embedded with a trailing blank", std::string("EMBEDDED_PROFILE ", 18), false},
    {"full with a trailing blank", std::string("FULL_PROFILE ", 14), false},
    {"embedded with a leading blank", std::string(" EMBEDDED_PROFILE", 18), false},
    {"a shortened embedded", std::string("EMBEDDED", 9), false},
};

template <typename Version>
class DeviceProfile : public ::testing::Test {};

TYPED_TEST_SUITE(DeviceProfile, test::all_versions, test::version_names);

TYPED_TEST(DeviceProfile, OnlyTheExactEmbeddedTextIsEmbeddedAndEveryOtherTextIsFull) {
    using version = TypeParam;
    test::layer_child child;
    child.config().scripted().add_platform();
    // One scripted device per case, added in case order, so device i answers the bytes of
    // profile_cases[i].
    for (const profile_case& c : profile_cases) {
        child.config()
            .add_device(std::string("OpenCL ") + version::presented + " scripted")
            .answer_device_bytes(device_profile, c.answer);
    }
    const std::string path = child.directory() + "/profiles.txt";
    const test::child_result result = child.run([&] {
        std::ofstream out(path);
        for (const typename version::device& device : version::all_devices()) {
            // The device's number is recovered from its raw handle, which the code takes to lie at
            // steps of 0x100 after scripted_device_handle(0, 0): a handle 0x300 past it is device
            // 3.
            const auto handle = reinterpret_cast<std::uintptr_t>(version::raw_of(device));
            out << (handle - test::scripted_device_handle(0, 0)) / 0x100 << ' '
                << device.is_embedded_profile() << ' ' << device.is_full_profile() << '\n';
        }
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;

    std::vector<std::string> got(profile_cases.size());
    std::ifstream in(path);
    std::size_t device = 0;
    int embedded = 0;
    int full = 0;
    // Results are stored by that number, so the order all_devices returns does not matter; a
    // device that writes no line leaves an empty string that fails its expectation.
    while (in >> device >> embedded >> full) {
        ASSERT_LT(device, got.size());
        got[device] = std::to_string(embedded) + " " + std::to_string(full);
    }
    for (std::size_t i = 0; i < profile_cases.size(); ++i) {
        const profile_case& c = profile_cases[i];
        // The bools were streamed as 1 and 0, so an embedded device reads "1 0" and any other "0
        // 1".
        EXPECT_EQ(got[i], c.embedded ? "1 0" : "0 1")
            << c.what << ": is_embedded_profile and is_full_profile";
    }
}

}  // namespace
