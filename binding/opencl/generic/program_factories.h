// The context's program factories, written once: the context class of every version derives
// from program_factories<its traits>. Each factory is one OpenCL call on the context; the new
// program adopts the reference OpenCL returns and shares the context's call handle. None of
// them builds the program.
#pragma once

#include <string>
#include <vector>

#include "common/export.h"
#include "opencl/generic/program.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

template <typename Traits>
class NORVEL_QUARN_API program_factories {
public:
    // OpenCL reads the source up to its first NUL character.
    typename Traits::program create_program_from_source(const std::string& source);
    typename Traits::program create_program_from_source(const char* source);
    // One binary per device, in the order given; an empty list is refused before OpenCL is
    // asked.
    typename Traits::program create_program_from_binary(
        const std::vector<device_binary<Traits>>& binaries);
    // The built-in kernels of the devices, by name (1.2 on).
    typename Traits::program create_program_from_builtin_kernels(
        const std::vector<typename Traits::device>& devices,
        const std::vector<std::string>& kernel_names) requires present_in<Traits, v1_2, v2_2>;
    // Links compiled programs and libraries for the devices (all of the context's when the
    // list is empty) (1.2 on).
    typename Traits::program link_programs(const std::vector<typename Traits::device>& devices,
                                           const std::vector<typename Traits::program>& programs,
                                           const std::string& options, program_notify notify,
                                           void* user_data) requires present_in<Traits, v1_2, v2_2>;
    // A program from intermediate language, such as SPIR-V (2.1 on).
    typename Traits::program create_program_from_il(const std::vector<unsigned char>& il) requires
        present_in<Traits, v2_1, v2_2>;
};

}  // namespace norvel::quarn::generic
