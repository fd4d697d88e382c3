// The path of every exported call: log, injected fault, configured info answer, then the
// scripted answer or the real loader (through a forwarding rule where the function has one).
#pragma once

#include "forwarding_rules.h"
#include "info_answers.h"
#include "layer_state.h"
#include "opencl_layer_handles.h"
#include "partition_properties.h"
#include "scripted_opencl.h"

#include <array>
#include <cstdint>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

namespace norvel::opencl_layer {

template <class T>
std::uint64_t as_word(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(value);
    else if constexpr (std::is_signed_v<T>)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    else
        return static_cast<std::uint64_t>(value);
}

// Writes a status through the errcode_ret parameter, which is always last when present.
template <class... A>
void write_errcode(cl_int status, A... a) {
    if constexpr (sizeof...(A) > 0) {
        // The arguments are copies, so the pointer taken here is the caller's errcode_ret itself.
        // Only a last parameter of type cl_int* is written.
        auto last = std::get<sizeof...(A) - 1>(std::tie(a...));
        if constexpr (std::is_same_v<decltype(last), cl_int*>)
            if (last != nullptr)
                *last = status;
    }
}

// Functions returning cl_int return the status. Handle-returning functions report it through
// errcode_ret and return null. A void function simply does nothing.
template <class R, class... A>
R failed_call(cl_int status, A... a) {
    if constexpr (std::is_same_v<R, cl_int>) {
        return status;
    } else if constexpr (!std::is_void_v<R>) {
        write_errcode(status, a...);
        return nullptr;
    }
}

template <function_id Id, class R, class... A>
R scripted_call(layer_state& state, A... a) {
    const layer_config& config = state.config();
    if (config.scripted_delay.count() > 0)
        std::this_thread::sleep_for(config.scripted_delay);
    // Platform IDs come wholly from the configuration. The three query helpers may decline, and
    // then the row's scripted return applies as for any other function.
    if constexpr (Id == function_id::clGetPlatformIDs) {
        return scripted_platform_ids(config, a...);
    } else {
        std::optional<cl_int> answered;
        if constexpr (Id == function_id::clGetDeviceIDs)
            answered = scripted_device_ids(config, a...);
        if constexpr (Id == function_id::clGetDeviceInfo)
            answered = scripted_device_info(config, a...);
        if constexpr (Id == function_id::clGetPlatformInfo)
            answered = scripted_platform_info(config, a...);
        if constexpr (std::is_same_v<R, cl_int>) {
            if (answered)
                return *answered;
        }
        // A function with no scripted return gets CL_SUCCESS. A handle-returning function gets its
        // row's fake handle, and a scripted errcode is written first.
        const std::optional<std::uint64_t> value = config.scripted_returns[row_of(Id)];
        if constexpr (std::is_same_v<R, cl_int>) {
            return value ? static_cast<cl_int>(*value) : CL_SUCCESS;
        } else if constexpr (!std::is_void_v<R>) {
            write_errcode(config.scripted_errcodes[row_of(Id)].value_or(CL_SUCCESS), a...);
            const std::uint64_t handle =
                value.value_or(test::opencl_layer_handles::fake_handle(row_of(Id)));
            return reinterpret_cast<R>(static_cast<std::uintptr_t>(handle));
        }
    }
}

template <function_id Id, class R, class... A>
R forwarded_call(layer_state& state, A... a) {
    // has_forwarding_rule is constexpr, so functions without a rule never instantiate
    // forwarding_rule, which has only specializations.
    if constexpr (has_forwarding_rule(Id))
        return forwarding_rule<Id>::call(a...);
    else
        return state.real_function<Id>()(a...);
}

// Everything after the call log.
template <function_id Id, class R, class... A>
R answer_call(layer_state& state, A... a) {
    // An injected fault is checked before info answers and scripting, so it always wins.
    if (const auto status = state.fault_of_call(Id))
        return failed_call<R>(*status, a...);
    // The lambda captures by reference so that apply_info_answer can fall back to the scripted or
    // real answer after deciding not to answer itself.
    const auto proceed = [&]() -> R {
        if (state.config().scripted)
            return scripted_call<Id, R>(state, a...);
        return forwarded_call<Id, R>(state, a...);
    };
    if constexpr (is_info_query(Id)) {
        constexpr std::size_t n = sizeof...(A);
        const auto args = std::tie(a...);
        // For clGetDeviceInfo(device, param, size, value, size_ret), n is 5, so param_name is at 1
        // and the last three arguments are at 2, 3 and 4.
        const cl_uint param = std::get<info_param_position(Id, n)>(args);
        if (const info_answer* answer = state.config().find_answer(Id, param))
            return apply_info_answer(*answer, proceed, std::get<n - 3>(args), std::get<n - 2>(args),
                                     std::get<n - 1>(args));
    }
    return proceed();
}

// Without a call log the layer touches no counter shared between threads, so that its own
// cost does not hide the product's.
template <function_id Id, class R, class... A>
R dispatch(A... a) {
    layer_state& state = layer_state::instance();
    // Without a log, enter and leave are skipped entirely, so in_flight_ is never touched.
    if (!state.log().records())
        return answer_call<Id, R>(state, a...);
    if constexpr (Id == function_id::clCreateSubDevices) {
        if (state.config().log_partition_properties) {
            std::vector<std::uint64_t> words{as_word(a)...};
            // Argument 1 is the properties pointer. Its decoded words follow the call's own
            // argument words on the log line.
            const std::vector<std::uint64_t> list =
                partition_property_words(std::get<1>(std::tie(a...)));
            words.insert(words.end(), list.begin(), list.end());
            state.log().enter(name_of(Id), words);
        } else {
            state.log().enter(name_of(Id), std::array<std::uint64_t, sizeof...(A)>{as_word(a)...});
        }
    } else {
        state.log().enter(name_of(Id), std::array<std::uint64_t, sizeof...(A)>{as_word(a)...});
    }
    // Destroyed after answer_call has produced the return value, so the call stays counted as in
    // flight for its whole duration, on every return path.
    struct leave_on_return {
        call_log& log;
        ~leave_on_return() { log.leave(); }
    } leave{state.log()};
    return answer_call<Id, R>(state, a...);
}

}  // namespace norvel::opencl_layer
