// The device tree's node makers: the values each kind holds, the dictionary's texts, and the
// refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_owner.h"
#include "properties/device_property_makers.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// A real leaf of the device tree, reused as a path by several makers.
const property_path compute_units{"ROOT", "OPENCL", "CL_DEVICE_MAX_COMPUTE_UNITS"};

// Copies the node's elements as T, so the caller must pick the T that matches the node's storage.
// A null data pointer gives an empty vector instead of a read.
template <typename T>
std::vector<T> values_of(const property_base& node) {
    const T* first = static_cast<const T*>(node.data());
    return first == nullptr ? std::vector<T>{} : std::vector<T>(first, first + node.num_elements());
}

// The root node gets its texts from the device dictionary but holds no data, and a maker keeps the
// path it was given.
TEST(DevicePropertyMakersTest, NodesCarryTheDictionaryTextsAndThePath) {
    fixture_owner owner;
    const auto node = make_device_property(&owner, {"ROOT"});
    EXPECT_FALSE(node->is_empty());
    EXPECT_FALSE(node->has_data());
    EXPECT_EQ(node->distinct_name(), "ROOT");
    EXPECT_EQ(node->friendly_name(), "Root property.");
    EXPECT_EQ(node->description(),
              "The root property of a device, simply provided as the main root element.");
    EXPECT_EQ(make_device_uint_property(&owner, compute_units, 8)->path(), compute_units);
}

// Every integer maker stores 64-bit elements under type code 9. The 32-bit maximum arrives
// widened, the 64-bit maximum arrives unchanged, and the three-value maker gives three elements in
// order.
TEST(DevicePropertyMakersTest, EveryNumberIsAnUnsignedSixtyFourBitElement) {
    fixture_owner owner;
    const auto narrow =
        make_device_uint_property(&owner, compute_units, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(narrow->data_type(), 9u);
    EXPECT_EQ(values_of<std::uint64_t>(*narrow), std::vector<std::uint64_t>{4294967295u});
    const auto wide = make_device_ulong_property(&owner, {"ROOT", "OBJECT_ID"},
                                                 std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(values_of<std::uint64_t>(*wide), std::vector<std::uint64_t>{18446744073709551615u});
    const auto sizes = make_device_ulong3_property(
        &owner, {"ROOT", "OPENCL", "CL_DEVICE_MAX_WORK_ITEM_SIZES"}, {1, 2, 3});
    EXPECT_EQ(values_of<std::uint64_t>(*sizes), (std::vector<std::uint64_t>{1, 2, 3}));
}

// A true flag is one 32-bit word holding 1 under code 2, boolean. A text is one const char*
// element under code 1. An empty list still has data of type string, but zero elements.
TEST(DevicePropertyMakersTest, FlagsAreOneWordAndTextsAreCStrings) {
    fixture_owner owner;
    const auto flag =
        make_device_bool_property(&owner, {"ROOT", "OPENCL", "CL_DEVICE_AVAILABLE"}, true);
    EXPECT_EQ(flag->data_type(), 2u);
    EXPECT_EQ(values_of<std::uint32_t>(*flag), std::vector<std::uint32_t>{1});
    const auto text = make_device_string_property(&owner, {"ROOT", "NAME"}, "pthread");
    EXPECT_EQ(text->data_type(), 1u);
    ASSERT_EQ(text->num_elements(), 1u);
    EXPECT_STREQ(values_of<const char*>(*text)[0], "pthread");
    const auto none =
        make_device_string_list_property(&owner, {"ROOT", "OPENCL", "CL_DEVICE_EXTENSIONS"}, {});
    EXPECT_TRUE(none->has_data());
    EXPECT_EQ(none->data_type(), 1u);
    EXPECT_EQ(none->num_elements(), 0u);
}

// Every maker refuses an empty path with the same message. A name the dictionary lacks throws
// logic_error, though its text is not checked here.
TEST(DevicePropertyMakersTest, EmptyPathAndUnknownNameAreRefused) {
    fixture_owner owner;
    EXPECT_EQ(message_of<std::logic_error>([&] { make_device_property(&owner, {}); }),
              "Expected path to be non-empty.");
    EXPECT_EQ(message_of<std::logic_error>([&] { make_device_bool_property(&owner, {}, true); }),
              "Expected path to be non-empty.");
    EXPECT_THROW(make_device_property(&owner, {"ROOT", "NOT_A_FIELD"}), std::logic_error);
}

}  // namespace
}  // namespace norvel::talvo::library
