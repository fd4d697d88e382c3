// How a getter turns the answer of one info query into its result. Each row of the getter
// tables names one shape; a shape reads the answer through one info-query shape and
// derives the result from it, and nothing else.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/info_shapes.h"
#include "common/raw_info_call.h"
#include "common/string_helpers.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

// The scalar widths, as the getter tables spell them.
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// One call of the object's own info function (Kind::info), bound to its two handles.
template <typename Traits, typename Kind>
auto info_call(const wrapper<Traits, Kind>& object) {
    return quarn::internal::raw_info_call<Traits::index, typename Kind::info>(
        raw::get_call_handle(object), raw::get_raw_handle(object));
}

// A query that binds more than the object's own handle (a program's build on one device, a
// kernel's work group on one device, one argument of a kernel): the shapes read the raw info
// call itself.
template <int VersionIndex, typename InfoFunction>
const quarn::internal::raw_info_call<VersionIndex, InfoFunction>& info_call(
    const quarn::internal::raw_info_call<VersionIndex, InfoFunction>& call) {
    return call;
}

namespace shapes {

// A text as a template argument, so that a row can say text_is<"FULL_PROFILE">.
template <std::size_t Size>
struct fixed_text {
    constexpr fixed_text(const char (&text)[Size]) { std::copy_n(text, Size, characters); }
    constexpr std::string_view view() const { return {characters, Size - 1}; }
    char characters[Size];
};

// The scalar as read.
template <typename T>
struct value {
    template <typename Traits>
    using result = T;

    template <typename Object>
    static T read(const Object& object, std::uint32_t query) {
        return quarn::internal::get_info_scalar<T>(info_call(object), query);
    }
};

template <typename T>
struct nonzero {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return value<T>::read(object, query) != 0;
    }
};

template <typename T>
struct zero {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return value<T>::read(object, query) == 0;
    }
};

// One bit of a 64-bit bit set, whatever the other bits hold.
template <unsigned Bit>
struct bit {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return ((value<u64>::read(object, query) >> Bit) & 1U) != 0;
    }
};

// A 32-bit enumeration compared whole.
template <u32 Expected>
struct equals {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return value<u32>::read(object, query) == Expected;
    }
};

struct text {
    template <typename Traits>
    using result = std::string;

    template <typename Object>
    static std::string read(const Object& object, std::uint32_t query) {
        return quarn::internal::get_info_string(info_call(object), query);
    }
};

// The whole text, exactly and case-sensitively.
template <fixed_text Expected>
struct text_is {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return text::read(object, query) == Expected.view();
    }
};

template <fixed_text Unwanted>
struct text_is_not {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        return !text_is<Unwanted>::read(object, query);
    }
};

// The names of a text separated by white space (extensions, intermediate languages).
struct words {
    template <typename Traits>
    using result = std::vector<std::string>;

    template <typename Object>
    static std::vector<std::string> read(const Object& object, std::uint32_t query) {
        return quarn::internal::split_space(text::read(object, query));
    }
};

// The names of a text separated by semicolons (built-in kernels).
struct semicolon_list {
    template <typename Traits>
    using result = std::vector<std::string>;

    template <typename Object>
    static std::vector<std::string> read(const Object& object, std::uint32_t query) {
        return quarn::internal::split_semicolon(text::read(object, query));
    }
};

// Every byte of the answer, none taken for a terminator (intermediate language).
struct bytes {
    template <typename Traits>
    using result = std::vector<unsigned char>;

    template <typename Object>
    static std::vector<unsigned char> read(const Object& object, std::uint32_t query) {
        return quarn::internal::get_info_array<unsigned char>(info_call(object), query);
    }
};

// Always three values, whatever the device's number of work-item dimensions.
struct three_sizes {
    template <typename Traits>
    using result = std::array<std::size_t, 3>;

    template <typename Object>
    static std::array<std::size_t, 3> read(const Object& object, std::uint32_t query) {
        return quarn::internal::get_info_fixed_array<std::size_t, 3>(info_call(object), query);
    }
};

// The platform of the same version, sharing the object's call handle.
struct platform_id {
    template <typename Traits>
    using result = typename Traits::platform;

    template <typename Traits, typename Kind>
    static typename Traits::platform read(const wrapper<Traits, Kind>& object,
                                          std::uint32_t query) {
        return typename Traits::platform(raw::get_call_handle(object),
                                         value<_qv_cl_platform_id*>::read(object, query),
                                         typename Traits::create_reference{});
    }
};

// Whether a list of 64-bit values holds the value, wherever it stands.
template <std::intptr_t Wanted>
struct holds {
    template <typename Traits>
    using result = bool;

    template <typename Object>
    static bool read(const Object& object, std::uint32_t query) {
        const std::vector<std::intptr_t> values =
            quarn::internal::get_info_array<std::intptr_t>(info_call(object), query);
        return std::find(values.begin(), values.end(), Wanted) != values.end();
    }
};

}  // namespace shapes

template <typename Shape, typename Traits>
using shape_result = typename Shape::template result<Traits>;

}  // namespace norvel::quarn::generic
