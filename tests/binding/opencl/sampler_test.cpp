// Samplers of every version through libqv and the OpenCL test layer on PoCL: a sampler reads
// back what it was made with (through clCreateSampler before OpenCL 2.0, through a property
// list from 2.0 on), copies compare equal and count their reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opencl/generic/raw.h"
#include "typed_versions.h"
#include "version_child_test.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace raw = quarn::generic::raw;
using quarn::generic::sampler_addressing_mode;
using quarn::generic::sampler_filter_mode;

namespace {

// One combination of the three settings a sampler is made with and must read back.
struct sampler_case {
    bool normalized;
    sampler_addressing_mode addressing;
    sampler_filter_mode filter;
};

// Unnormalized coordinates allow only clamping or none.
const std::vector<sampler_case> sampler_cases{
    {false, sampler_addressing_mode::none, sampler_filter_mode::nearest},
    {false, sampler_addressing_mode::clamp_to_edge, sampler_filter_mode::linear},
    {true, sampler_addressing_mode::clamp, sampler_filter_mode::nearest},
    {true, sampler_addressing_mode::repeat, sampler_filter_mode::linear},
    {true, sampler_addressing_mode::mirrored_repeat, sampler_filter_mode::nearest},
};

template <typename Version>
class Sampler : public test::version_child_test<Version> {};

// Every typed test runs once per version in test::all_versions, and version_names gives each run
// its name.
TYPED_TEST_SUITE(Sampler, test::all_versions, test::version_names);

TYPED_TEST(Sampler, ReadsBackWhatItWasMadeWith) {
    using api = typename TestFixture::api;
    // log_calls turns on the child's call log; calls_since later reads the string it returns.
    const std::string log = this->child_.log_calls();
    this->run([&](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        std::size_t mark = 0;
        // mark moves past the context's creation, so the first call after it is the first
        // sampler's creation.
        test::calls_since(log, mark);
        for (const sampler_case& c : sampler_cases) {
            // Each check's label is the addressing and filter modes as their numeric enum values.
            const std::string name = std::to_string(static_cast<unsigned>(c.addressing)) + "/" +
                                     std::to_string(static_cast<unsigned>(c.filter));
            const auto sampler = context.create_sampler(c.normalized, c.addressing, c.filter);
            checks.expect(sampler.normalized_coords() == c.normalized, name + ": normalized");
            checks.expect(sampler.addressing_mode() == c.addressing, name + ": addressing");
            checks.expect(sampler.filter_mode() == c.filter, name + ": filter");
        }
        // Versions at index 0 to 2 come before OpenCL 2.0 and use clCreateSampler; index 3 and
        // above use the property-list call.
        const std::string creator =
            TypeParam::index < 3 ? "clCreateSampler" : "clCreateSamplerWithProperties";
        // Only the first call after mark is checked, which is the first sampler's creation.
        checks.expect(test::calls_since(log, mark).front() == creator, "made by " + creator);
    });
}

TYPED_TEST(Sampler, CopiesCompareEqualAndCountTheirReference) {
    using api = typename TestFixture::api;
    this->run([](test::child_checks& checks, const auto& devices) {
        typename api::context context = api::create({}, devices);
        const auto sampler = context.create_sampler(true, sampler_addressing_mode::repeat,
                                                    sampler_filter_mode::linear);
        // A new sampler held by a single wrapper has a count of exactly 1.
        checks.expect(raw::refcount(sampler) == 1, "a new sampler holds one reference");
        {
            const auto copy(sampler);
            checks.expect(raw::refcount(sampler) == 2, "a copy adds one reference");
            // A copy must equal the original and hash the same.
            checks.expect(copy == sampler && copy.hash() == sampler.hash(),
                          "a copy compares and hashes equal");
        }
        checks.expect(raw::refcount(sampler) == 1, "destroying the copy gives it back");
        checks.expect(sampler.get_context() == context, "its context");
    });
}

}  // namespace
