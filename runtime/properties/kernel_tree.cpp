// The kernel trees of every OpenCL version: the rows of kernel_tree_rows.def expanded once
// per binding kernel into the readers of their values, and the lookups over them.
#include "properties/kernel_tree.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "opencl/opencl_1_0/device.h"
#include "opencl/opencl_1_0/kernel.h"
#include "opencl/opencl_1_1/kernel.h"
#include "opencl/opencl_1_2/kernel.h"
#include "opencl/opencl_2_0/kernel.h"
#include "opencl/opencl_2_1/kernel.h"
#include "opencl/opencl_2_2/kernel.h"
#include "opencl/versions.h"
#include "properties/kernel_attributes.h"
#include "properties/kernel_property_makers.h"
#include "properties/object_tree_rows.h"

namespace norvel::talvo::library {
namespace {

constexpr object_node_row kernel_node_rows[] = {
#define NORVEL_KERNEL_NODE(path, kind, source, first, last) \
    {path, object_node_kind::kind, quarn::generic::first, quarn::generic::last},
#include "properties/kernel_tree_rows.def"
};

static_assert(object_rows_form_tree(kernel_node_rows),
              "Every kernel node needs a parent before it, and names are unique per version.");

// The version of a binding kernel class, from the traits of its generic base.
template <typename Traits>
constexpr int version_index_of(const quarn::generic::kernel<Traits>*) {
    return Traits::index;
}
template <typename Kernel>
constexpr int kernel_version_index = version_index_of(static_cast<const Kernel*>(nullptr));

// The source of a value-less row.
struct no_value {};
constexpr no_value nothing{};

// The node of the kind around the value; a source whose type does not fit the kind's maker
// fails to compile, so a row cannot narrow or reinterpret its value.
template <object_node_kind Kind, typename Value>
std::shared_ptr<property_base> make_kernel_node(kernel_tree_owner& owner, const property_path& path,
                                                Value&& value) {
    using value_type = std::remove_cvref_t<Value>;
    property_interface* const node_owner = &owner;
    if constexpr (Kind == object_node_kind::value_less) {
        static_assert(std::is_same_v<value_type, no_value>);
        return make_kernel_property(node_owner, path);
    } else if constexpr (Kind == object_node_kind::number64) {
        static_assert(std::is_same_v<value_type, std::uint64_t>);
        return make_kernel_ulong_property(node_owner, path, value);
    } else if constexpr (Kind == object_node_kind::number32) {
        static_assert(std::is_same_v<value_type, std::uint32_t>);
        return make_kernel_uint_property(node_owner, path, value);
    } else if constexpr (Kind == object_node_kind::triple) {
        static_assert(std::is_same_v<value_type, std::array<std::uint64_t, 3>>);
        return make_kernel_ulong3_property(node_owner, path, value);
    } else if constexpr (Kind == object_node_kind::text) {
        static_assert(std::is_same_v<value_type, std::string>);
        return make_kernel_string_property(node_owner, path, std::forward<Value>(value));
    } else {
        static_assert(Kind == object_node_kind::text_list &&
                      std::is_same_v<value_type, std::vector<std::string>>);
        return make_kernel_string_list_property(node_owner, path, std::forward<Value>(value));
    }
}

template <typename Kernel>
using kernel_node_reader = std::shared_ptr<property_base> (*)(kernel_tree_owner&, const Kernel&,
                                                              const typename Kernel::device&,
                                                              const property_path&);

// The reader for the versions that have the row, none for the others: the source of a row
// names accessors that only its versions have.
template <typename Kernel, int First, int Last, typename Read>
constexpr kernel_node_reader<Kernel> reader_in_versions(Read read) {
    if constexpr (First <= kernel_version_index<Kernel> && kernel_version_index<Kernel> <= Last) {
        return read;
    } else {
        return nullptr;
    }
}

// One reader per row of kernel_node_rows, in the same order.
template <typename Kernel>
constexpr kernel_node_reader<Kernel> kernel_node_readers[] = {
#define NORVEL_KERNEL_NODE(path, kind, source, first, last)                                \
    reader_in_versions<Kernel, quarn::generic::first, quarn::generic::last>(               \
        []([[maybe_unused]] kernel_tree_owner& owner, [[maybe_unused]] const auto& kernel, \
           [[maybe_unused]] const auto& device, const property_path& asked) {              \
            return make_kernel_node<object_node_kind::kind>(owner, asked, source);         \
        }),
#include "properties/kernel_tree_rows.def"
};

static_assert(std::size(kernel_node_readers<quarn::opencl_2_2::kernel>) ==
              std::size(kernel_node_rows));

}  // namespace

template <typename Kernel>
std::shared_ptr<property_base> kernel_tree_property(kernel_tree_owner& owner, const Kernel& kernel,
                                                    const typename Kernel::device& device,
                                                    const property_path& path) {
    const auto row = find_object_node(kernel_node_rows, kernel_version_index<Kernel>, path);
    if (!row) {
        return std::make_shared<property_base>();
    }
    return kernel_node_readers<Kernel>[*row](owner, kernel, device, path);
}

std::vector<std::string> kernel_tree_child_names(int version_index, const property_path& path) {
    return object_node_children(kernel_node_rows, version_index, path);
}

#define NORVEL_KERNEL_TREE_FOR(version)                             \
    template std::shared_ptr<property_base> kernel_tree_property(   \
        kernel_tree_owner&, const quarn::opencl_##version::kernel&, \
        const quarn::opencl_##version::kernel::device&, const property_path&);
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_KERNEL_TREE_FOR)
#undef NORVEL_KERNEL_TREE_FOR

}  // namespace norvel::talvo::library
