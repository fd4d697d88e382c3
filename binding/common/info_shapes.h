// The four info-query shapes. Every property the binding reads goes through one of them:
// they ask the size of the answer (the probe), fetch it, and check the size the
// implementation reports. A shape takes any raw info call: a callable
//   void (std::uint32_t param_name, std::size_t param_value_size, void* param_value,
//         std::size_t* param_value_size_ret)
// that makes one call and raises on failure (see raw_info_call.h).
//
// Some implementations answer the probe with size 0 (Khronos public bug #1510); scalars and
// fixed arrays then fetch into twice the room, arrays start at 100 elements and double.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "common/info_shape_errors.h"

namespace norvel::quarn::internal {

// The most room the zero-size fallback of get_info_array offers, in bytes.
inline constexpr std::size_t array_fallback_room_limit = std::size_t{256} << 20;

namespace detail {

// Fetches a value of fixed size: straight into the result when the probe gave a size,
// else into a scratch area of twice the size. Returns the size the fetch reported.
template <typename Value, typename RawInfoCall>
std::size_t fetch_fixed_size(const RawInfoCall& call, std::uint32_t param_name, Value& result) {
    static_assert(std::is_trivially_copyable_v<Value>);
    std::size_t size = 0;
    call(param_name, 0, nullptr, &size);
    if (size != 0) {
        call(param_name, sizeof(Value), &result, &size);
    } else {
        std::array<unsigned char, 2 * sizeof(Value)> scratch{};
        call(param_name, scratch.size(), scratch.data(), &size);
        std::memcpy(&result, scratch.data(), sizeof(Value));
    }
    return size;
}

}  // namespace detail

template <typename T, typename RawInfoCall>
T get_info_scalar(const RawInfoCall& call, std::uint32_t param_name) {
    T result{};
    const std::size_t size = detail::fetch_fixed_size(call, param_name, result);
    if (size != sizeof(T)) {
        throw_scalar_size_mismatch(sizeof(T), size);
    }
    return result;
}

template <typename T, std::size_t N, typename RawInfoCall>
std::array<T, N> get_info_fixed_array(const RawInfoCall& call, std::uint32_t param_name) {
    std::array<T, N> result{};
    const std::size_t size = detail::fetch_fixed_size(call, param_name, result);
    if (size != sizeof(result)) {
        throw_fixed_array_size_mismatch(N, size, sizeof(result));
    }
    return result;
}

// The implementation terminates the text; its last byte is dropped whatever it holds.
template <typename RawInfoCall>
std::string get_info_string(const RawInfoCall& call, std::uint32_t param_name) {
    std::size_t size = 0;
    call(param_name, 0, nullptr, &size);
    if (size == 0) {
        return {};
    }
    std::string text(size, '\0');
    std::size_t fetched = 0;
    call(param_name, size, text.data(), &fetched);
    if (fetched != size) {
        throw_result_size_changed();
    }
    text.pop_back();
    return text;
}

template <typename T, typename RawInfoCall>
std::vector<T> get_info_array(const RawInfoCall& call, std::uint32_t param_name) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr std::size_t element_size = sizeof(T);
    std::size_t size = 0;
    call(param_name, 0, nullptr, &size);
    if (size != 0) {
        if (size % element_size != 0) {
            throw_array_size_not_divisible(size, element_size);
        }
        std::vector<T> values(size / element_size);
        std::size_t fetched = 0;
        call(param_name, size, values.data(), &fetched);
        if (fetched != size) {
            throw_result_size_changed();
        }
        return values;
    }

    // The probe gave no usable size: offer room and double it while the answer fills it.
    // An answer reported larger than the room did not fit either; it is asked again rather
    // than padded with values the implementation never wrote. An implementation that fills
    // every room offered would take all memory: the room stops growing at a bound no real
    // answer comes near.
    std::size_t count = 100;
    std::vector<T> values(count);
    call(param_name, count * element_size, values.data(), &size);
    while (size >= count * element_size) {
        if (2 * count * element_size > array_fallback_room_limit) {
            throw_array_fallback_limit(count * element_size, size);
        }
        count *= 2;
        values.resize(count);
        call(param_name, count * element_size, values.data(), &size);
    }
    if (size == 0) {
        return {};
    }
    if (size % element_size != 0) {
        throw_array_size_not_divisible(size, element_size);
    }
    values.resize(size / element_size);
    return values;
}

}  // namespace norvel::quarn::internal
