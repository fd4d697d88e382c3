// OpenCL 2.2 in the binding: its tag types and its traits.
#pragma once

#include "common/export.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::opencl_2_2 {

namespace internal {
struct NORVEL_QUARN_API take_ownership {};
struct NORVEL_QUARN_API create_reference {};
}  // namespace internal

class device;
class platform;

struct NORVEL_QUARN_API traits : generic::version<5> {
    using take_ownership = internal::take_ownership;
    using create_reference = internal::create_reference;
    using device = opencl_2_2::device;
    using platform = opencl_2_2::platform;
};

}  // namespace norvel::quarn::opencl_2_2
