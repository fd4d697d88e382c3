// Member definitions of the wrapper convention. Included only by the compiled part of each
// class family of each version namespace, which instantiates that family's wrapper once.
#pragma once

#include <utility>

#include "common/log_singleton.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits, typename Kind>
wrapper<Traits, Kind>::wrapper(const qv::call_handle& call_handle, handle_type* raw,
                               typename Traits::take_ownership)
    : call_handle_(call_handle), raw_(raw) {}

template <typename Traits, typename Kind>
wrapper<Traits, Kind>::wrapper(const qv::call_handle& call_handle, handle_type* raw,
                               typename Traits::create_reference)
    : call_handle_(call_handle), raw_(raw) {
    Kind::counting::retain(call_handle_, raw_);
}

template <typename Traits, typename Kind>
wrapper<Traits, Kind>::wrapper(const wrapper& other)
    : call_handle_(other.call_handle_), raw_(other.raw_) {
    Kind::counting::retain(call_handle_, raw_);
}

template <typename Traits, typename Kind>
wrapper<Traits, Kind>::wrapper(wrapper&& other) noexcept
    : call_handle_(std::move(other.call_handle_)), raw_(std::exchange(other.raw_, nullptr)) {}

// The old reference goes back before the new one is taken. Should taking it fail, this
// wrapper is left empty with its old call handle.
template <typename Traits, typename Kind>
wrapper<Traits, Kind>& wrapper<Traits, Kind>::operator=(const wrapper& other) {
    if (this == &other) {
        return *this;
    }
    Kind::counting::release(call_handle_, raw_);
    raw_ = nullptr;
    Kind::counting::retain(other.call_handle_, other.raw_);
    call_handle_ = other.call_handle_;
    raw_ = other.raw_;
    return *this;
}

// Cannot throw: a failed release of the old reference is handled as the destructor handles
// it. Moving a wrapper onto itself keeps it as it is.
template <typename Traits, typename Kind>
wrapper<Traits, Kind>& wrapper<Traits, Kind>::operator=(wrapper&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    release_quietly();
    call_handle_ = std::move(other.call_handle_);
    raw_ = std::exchange(other.raw_, nullptr);
    return *this;
}

template <typename Traits, typename Kind>
wrapper<Traits, Kind>::~wrapper() {
    release_quietly();
}

template <typename Traits, typename Kind>
void wrapper<Traits, Kind>::release_quietly() noexcept {
    try {
        Kind::counting::release(call_handle_, raw_);
    } catch (...) {
        if constexpr (Kind::destructor_text != nullptr) {
            quarn::internal::log_error_quietly(Kind::destructor_text);
        }
    }
}

namespace detail {

inline std::uint64_t as_number(const void* pointer) noexcept {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace detail

template <typename Traits, typename Kind>
bool wrapper<Traits, Kind>::operator<(const wrapper& other) const noexcept {
    const std::uint64_t mine = detail::as_number(call_handle_.get());
    const std::uint64_t theirs = detail::as_number(other.call_handle_.get());
    if (mine != theirs) {
        return mine < theirs;
    }
    return detail::as_number(raw_) < detail::as_number(other.raw_);
}

template <typename Traits, typename Kind>
bool wrapper<Traits, Kind>::operator==(const wrapper& other) const noexcept {
    return call_handle_.get() == other.call_handle_.get() && raw_ == other.raw_;
}

template <typename Traits, typename Kind>
std::uint64_t wrapper<Traits, Kind>::hash() const noexcept {
    return detail::as_number(call_handle_.get()) ^ detail::as_number(raw_);
}

}  // namespace norvel::quarn::generic
