// The program trees of the empty program and of every OpenCL version: the rows of
// program_tree_rows.def expanded once per binding program (and once for the empty program)
// into the readers of their values, and the lookups over them.
#include "properties/program_tree.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "opencl/opencl_1_0/program.h"
#include "opencl/opencl_1_1/program.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl/opencl_2_0/program.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_2/program.h"
#include "opencl/versions.h"
#include "properties/object_tree_rows.h"
#include "properties/program_property_makers.h"
#include "properties/program_values.h"

namespace norvel::talvo::library {
namespace {

// The classes of the program rows, as version indexes: the empty program before the OpenCL
// versions.
namespace program_classes {
constexpr int empty = -1;
constexpr int v1_0 = quarn::generic::v1_0;
constexpr int v2_1 = quarn::generic::v2_1;
constexpr int newest = quarn::generic::newest;
}  // namespace program_classes

constexpr object_node_row program_node_rows[] = {
#define NORVEL_PROGRAM_NODE(path, kind, source, first, last) \
    {path, object_node_kind::kind, program_classes::first, program_classes::last},
#include "properties/program_tree_rows.def"
};

static_assert(object_rows_form_tree(program_node_rows),
              "Every program node needs a parent before it, and names are unique per class.");

// What the empty program's rows read from: its owner alone.
struct no_binding_program {};

// The class of a binding program, from the traits of its generic base.
template <typename Traits>
constexpr int version_index_of(const quarn::generic::program<Traits>*) {
    return Traits::index;
}
constexpr int version_index_of(const no_binding_program*) {
    return program_classes::empty;
}
template <typename Program>
constexpr int program_class_index = version_index_of(static_cast<const Program*>(nullptr));

// The source of a value-less row.
struct no_value {};
constexpr no_value nothing{};

// The node of the kind around the value; a source whose type does not fit the kind's maker
// fails to compile, so a row cannot narrow or reinterpret its value.
template <object_node_kind Kind, typename Value>
std::shared_ptr<property_base> make_program_node(program_tree_owner& owner,
                                                 const property_path& path, Value&& value) {
    using value_type = std::remove_cvref_t<Value>;
    property_interface* const node_owner = &owner;
    if constexpr (Kind == object_node_kind::value_less) {
        static_assert(std::is_same_v<value_type, no_value>);
        return make_program_property(node_owner, path);
    } else if constexpr (Kind == object_node_kind::number64) {
        static_assert(std::is_same_v<value_type, std::uint64_t>);
        return make_program_ulong_property(node_owner, path, value);
    } else if constexpr (Kind == object_node_kind::text) {
        static_assert(std::is_same_v<value_type, std::string>);
        return make_program_string_property(node_owner, path, std::forward<Value>(value));
    } else if constexpr (Kind == object_node_kind::text_list) {
        static_assert(std::is_same_v<value_type, std::vector<std::string>>);
        return make_program_string_list_property(node_owner, path, std::forward<Value>(value));
    } else {
        static_assert(Kind == object_node_kind::bytes &&
                      std::is_same_v<value_type, std::vector<unsigned char>>);
        return make_program_bytes_property(node_owner, path, std::forward<Value>(value));
    }
}

template <typename Program>
using program_node_reader = std::shared_ptr<property_base> (*)(program_tree_owner&, const Program&,
                                                               const property_path&);

// The reader for the classes that have the row, none for the others: the source of a row
// names accessors that only its classes have.
template <typename Program, int First, int Last, typename Read>
constexpr program_node_reader<Program> reader_in_classes(Read read) {
    if constexpr (First <= program_class_index<Program> && program_class_index<Program> <= Last) {
        return read;
    } else {
        return nullptr;
    }
}

// One reader per row of program_node_rows, in the same order.
template <typename Program>
constexpr program_node_reader<Program> program_node_readers[] = {
#define NORVEL_PROGRAM_NODE(path, kind, source, first, last)                                 \
    reader_in_classes<Program, program_classes::first, program_classes::last>(               \
        []([[maybe_unused]] program_tree_owner& owner, [[maybe_unused]] const auto& program, \
           const property_path& asked) {                                                     \
            return make_program_node<object_node_kind::kind>(owner, asked, source);          \
        }),
#include "properties/program_tree_rows.def"
};

static_assert(std::size(program_node_readers<no_binding_program>) == std::size(program_node_rows));

template <typename Program>
std::shared_ptr<property_base> class_tree_property(program_tree_owner& owner,
                                                   const Program& program,
                                                   const property_path& path) {
    const auto row = find_object_node(program_node_rows, program_class_index<Program>, path);
    if (!row) {
        return std::make_shared<property_base>();
    }
    return program_node_readers<Program>[*row](owner, program, path);
}

}  // namespace

template <typename Program>
std::shared_ptr<property_base> program_tree_property(program_tree_owner& owner,
                                                     const Program& program,
                                                     const property_path& path) {
    return class_tree_property(owner, program, path);
}

std::vector<std::string> program_tree_child_names(int version_index, const property_path& path) {
    if (version_index < quarn::generic::v1_0) {
        return {};
    }
    return object_node_children(program_node_rows, version_index, path);
}

std::shared_ptr<property_base> empty_program_tree_property(program_tree_owner& owner,
                                                           const property_path& path) {
    return class_tree_property(owner, no_binding_program{}, path);
}

std::vector<std::string> empty_program_tree_child_names(const property_path& path) {
    return object_node_children(program_node_rows, program_classes::empty, path);
}

#define NORVEL_PROGRAM_TREE_FOR(version)                           \
    template std::shared_ptr<property_base> program_tree_property( \
        program_tree_owner&, const quarn::opencl_##version::program&, const property_path&);
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_PROGRAM_TREE_FOR)
#undef NORVEL_PROGRAM_TREE_FOR

}  // namespace norvel::talvo::library
