// One call of an OpenCL info function through libqv, as the info-query shapes use it: the
// object's handles are bound once, each call fills the whole argument block afresh with
// them and the four protocol arguments, and both statuses are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "common/checked_call.h"
#include "common/export.h"
#include "common/qv_wrapper.h"
#include "libqv_command_ids.h"

namespace norvel::quarn::internal {

namespace detail {

template <typename Member>
struct member_of;

template <typename Block, typename Field>
struct member_of<Field Block::*> {
    using block = Block;
    using type = Field;
};

template <auto First, auto... Rest>
struct block_of {
    using type = typename member_of<decltype(First)>::block;
};

}  // namespace detail

// An OpenCL function as a caller binds it: its row in libqv's function table and the fields
// of its argument block that carry the caller's fixed arguments (for an info function, the
// object's handle and any further arguments ahead of param_name), in the caller's order.
template <qv::opencl_function Function, auto... BoundFields>
struct NORVEL_QUARN_API function_binding {
    using block = typename detail::block_of<BoundFields...>::type;
    static constexpr qv::opencl_function function = Function;

    template <typename Bound>
    static void bind(block& target, const Bound& bound) {
        std::apply([&target](const auto&... values) { ((target.*BoundFields = values), ...); },
                   bound);
    }

    using bound_arguments = std::tuple<typename detail::member_of<decltype(BoundFields)>::type...>;
};

// Made afresh for each query. It refers to the call handle and keeps the raw handles as plain
// values: the object queried is neither copied nor retained.
template <int VersionIndex, typename InfoFunction>
class raw_info_call {
public:
    template <typename... Bound>
    raw_info_call(const qv::call_handle& handle, Bound... bound)
        : handle_(handle), bound_(bound...) {}

    void operator()(std::uint32_t param_name, std::size_t param_value_size, void* param_value,
                    std::size_t* param_value_size_ret) const {
        typename InfoFunction::block block{};
        InfoFunction::bind(block, bound_);
        block.param_name = param_name;
        block.param_value_size = param_value_size;
        block.param_value = param_value;
        block.param_value_size_ret = param_value_size_ret;
        checked_call(handle_, command_id, block);
    }

private:
    static constexpr std::uint64_t command_id =
        qv::command_id<VersionIndex>(InfoFunction::function);

    const qv::call_handle& handle_;
    typename InfoFunction::bound_arguments bound_;
};

}  // namespace norvel::quarn::internal
