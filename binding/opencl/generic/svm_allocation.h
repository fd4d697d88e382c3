// The context's shared virtual memory, written once: a base of the context class (context.h)
// whose members only OpenCL 2.x has. The pointers are the application's; the binding keeps no
// list of them and frees none on its own.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// OpenCL's SVM allocation flags (cl_svm_mem_flags), passed to OpenCL unchanged.
using svm_mem_flags = std::uint64_t;

template <typename Traits>
class NORVEL_QUARN_API svm_allocation {
public:
    // A region of `size` bytes, or null when OpenCL cannot serve it (OpenCL reports no reason).
    // OpenCL takes the alignment as 32 bits: a larger one is refused with invalid_value
    // rather than cut down.
    void* svm_allocate(svm_mem_flags flags, std::uint64_t size,
                       std::uint64_t alignment) requires present_in<Traits, v2_0, v2_2>;
    void svm_free(void* svm_pointer) requires present_in<Traits, v2_0, v2_2>;

private:
    const typename Traits::context& self() const noexcept {
        return static_cast<const typename Traits::context&>(*this);
    }
};

}  // namespace norvel::quarn::generic
