// The device trees of every OpenCL version: the rows of device_tree_rows.def expanded once
// per binding device into the readers of their values, and the lookups over them.
#include "properties/device_tree.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "opencl/opencl_1_0/device.h"
#include "opencl/opencl_1_1/device.h"
#include "opencl/opencl_1_2/device.h"
#include "opencl/opencl_2_0/device.h"
#include "opencl/opencl_2_1/device.h"
#include "opencl/opencl_2_2/device.h"
#include "opencl/versions.h"
#include "properties/device_property_makers.h"
#include "properties/device_tree_index.h"
#include "properties/device_tree_table.h"
#include "properties/info_answer_memory.h"
#include "properties/remembering_device.h"

namespace norvel::talvo::library {
namespace {

// The version of a binding device class, from the traits of its generic base.
template <typename Traits>
constexpr int version_index_of(const quarn::generic::device<Traits>*) {
    return Traits::index;
}
template <typename Device>
constexpr int device_version_index = version_index_of(static_cast<const Device*>(nullptr));

// The source of a value-less row.
struct no_value {};
constexpr no_value nothing{};

// The node of the kind around the value; a source whose type does not fit the kind's maker
// fails to compile, so a row cannot narrow or reinterpret its value.
template <device_node_kind Kind, typename Value>
std::shared_ptr<property_base> make_device_node(device_tree_owner& owner, const property_path& path,
                                                Value&& value) {
    using value_type = std::remove_cvref_t<Value>;
    property_interface* const node_owner = &owner;
    if constexpr (Kind == device_node_kind::value_less) {
        static_assert(std::is_same_v<value_type, no_value>);
        return make_device_property(node_owner, path);
    } else if constexpr (Kind == device_node_kind::flag) {
        static_assert(std::is_same_v<value_type, bool>);
        return make_device_bool_property(node_owner, path, value);
    } else if constexpr (Kind == device_node_kind::number64) {
        static_assert(std::is_same_v<value_type, std::uint64_t>);
        return make_device_ulong_property(node_owner, path, value);
    } else if constexpr (Kind == device_node_kind::number32) {
        static_assert(std::is_same_v<value_type, std::uint32_t>);
        return make_device_uint_property(node_owner, path, value);
    } else if constexpr (Kind == device_node_kind::triple) {
        static_assert(std::is_same_v<value_type, std::array<std::uint64_t, 3>>);
        return make_device_ulong3_property(node_owner, path, value);
    } else if constexpr (Kind == device_node_kind::text) {
        static_assert(std::is_same_v<value_type, std::string>);
        return make_device_string_property(node_owner, path, std::forward<Value>(value));
    } else {
        static_assert(std::is_same_v<value_type, std::vector<std::string>>);
        return make_device_string_list_property(node_owner, path, std::forward<Value>(value));
    }
}

// Both friendly texts of the device.
template <typename Remembered>
std::string friendly_text_of(const Remembered& device) {
    return device_friendly_text(Remembered::traits::index, device.name());
}

// Reads one row's value from the owner or the binding device and makes its node.
template <typename Device>
using device_node_reader = std::shared_ptr<property_base> (*)(device_tree_owner&,
                                                              const remembering_device<Device>&,
                                                              const property_path&);

// The reader for the versions that have the row, none for the others: the source of a row
// names accessors that only its versions have.
template <typename Device, int First, int Last, typename Read>
constexpr device_node_reader<Device> reader_in_versions(Read read) {
    if constexpr (First <= device_version_index<Device> && device_version_index<Device> <= Last) {
        return read;
    } else {
        return nullptr;
    }
}

// One reader per row of device_node_rows, in the same order.
template <typename Device>
constexpr device_node_reader<Device> device_node_readers[] = {
#define NORVEL_DEVICE_NODE(path, kind, source, first, last, presence)                      \
    reader_in_versions<Device, quarn::generic::first, quarn::generic::last>(               \
        []([[maybe_unused]] device_tree_owner& owner, [[maybe_unused]] const auto& device, \
           const property_path& asked) {                                                   \
            return make_device_node<device_node_kind::kind>(owner, asked, source);         \
        }),
#include "properties/device_tree_rows.def"
};

static_assert(std::size(device_node_readers<quarn::opencl_2_2::device>) == device_node_row_count);

}  // namespace

template <typename Device>
std::shared_ptr<property_base> device_tree_property(device_tree_owner& owner, const Device& device,
                                                    const property_path& path) {
    const std::size_t* const row = device_tree_index_of(device_version_index<Device>).find(path);
    if (row == nullptr) {
        return std::make_shared<property_base>();
    }
    // Outside a reading, the queries of this one node share a memory of their own.
    info_answer_memory own_memory;
    info_answer_memory* const reading = info_answer_memory::of_this_thread();
    const remembering_device<Device> remembered(device, reading != nullptr ? *reading : own_memory);
    if (device_node_rows[*row].presence == device_node_presence::image_member &&
        !remembered.image_support()) {
        return std::make_shared<property_base>();
    }
    return device_node_readers<Device>[*row](owner, remembered, path);
}

std::vector<std::string> device_tree_child_names(int version_index, const property_path& path) {
    if (version_index < 0 || version_index >= quarn::generic::version_count) {
        return {};
    }
    const device_tree_index& index = device_tree_index_of(version_index);
    const std::size_t* const row = index.find(path);
    return row == nullptr ? std::vector<std::string>{} : index.children(*row);
}

std::string device_friendly_text(int version_index, const std::string& name) {
    if (version_index < 0 || version_index >= quarn::generic::version_count) {
        throw std::out_of_range("No OpenCL version has the index " + std::to_string(version_index) +
                                ".");
    }
    return std::string("OpenCL ") + quarn::generic::version_numbers[version_index] +
           " device named: " + name;
}

#define NORVEL_DEVICE_TREE_FOR(version)                           \
    template std::shared_ptr<property_base> device_tree_property( \
        device_tree_owner&, const quarn::opencl_##version::device&, const property_path&);
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_DEVICE_TREE_FOR)
#undef NORVEL_DEVICE_TREE_FOR

}  // namespace norvel::talvo::library
