// The wrapper convention shared by every class that stands for an OpenCL object: a share of
// the libqv call handle plus the raw OpenCL handle, two constructor tags, copies that take
// their own OpenCL reference, and identity by the pair (call handle, raw handle).
//
// Kind describes the class:
//   handle_type       the opaque OpenCL handle type
//   counting          reference_counted<...> or not_reference_counted<handle_type>
//   destructor_text   the error line written when giving the reference back fails, or null
//                     for a class that gives nothing back
#pragma once

#include <cstdint>

#include "common/export.h"
#include "common/qv_wrapper.h"

namespace norvel::quarn::generic {

struct wrapper_access;

template <typename Traits, typename Kind>
class NORVEL_QUARN_API wrapper {
public:
    using handle_type = typename Kind::handle_type;

    // Adopts a reference the caller hands over (fresh from an OpenCL create call).
    wrapper(const qv::call_handle& call_handle, handle_type* raw, typename Traits::take_ownership);
    // Takes a reference of its own (for handles the caller keeps or a query returned).
    wrapper(const qv::call_handle& call_handle, handle_type* raw,
            typename Traits::create_reference);

    wrapper(const wrapper& other);
    wrapper(wrapper&& other) noexcept;
    wrapper& operator=(const wrapper& other);
    wrapper& operator=(wrapper&& other) noexcept;
    ~wrapper();

    // Ordered by the call handle's address first, then by the raw handle.
    bool operator<(const wrapper& other) const noexcept;
    bool operator==(const wrapper& other) const noexcept;
    std::uint64_t hash() const noexcept;

private:
    friend struct wrapper_access;

    // Gives the reference back; a failure is logged with the class's text and dropped.
    void release_quietly() noexcept;

    qv::call_handle call_handle_;
    handle_type* raw_;
};

// The road by which the raw functions reach a wrapper's two members.
struct wrapper_access {
    template <typename Traits, typename Kind>
    static const qv::call_handle& call_handle(const wrapper<Traits, Kind>& w) noexcept {
        return w.call_handle_;
    }

    template <typename Traits, typename Kind>
    static typename Kind::handle_type* raw_handle(const wrapper<Traits, Kind>& w) noexcept {
        return w.raw_;
    }
};

}  // namespace norvel::quarn::generic
