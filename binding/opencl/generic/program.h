// The program class of every version, written once: building for devices, kernels, build
// results and binaries. Each version namespace derives its own `program` from
// program<its traits>; members that only some versions have carry a requires-clause on the
// traits' version index. The getters come from program_getters.def.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/info_functions.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API program_kind {
    using handle_type = _qv_cl_program;
    using info = quarn::internal::program_info;
    using counting = reference_counted<
        Traits::index,
        quarn::internal::function_binding<qv::opencl_function::clRetainProgram,
                                          &qv::argument_blocks::clRetainProgram::program>,
        quarn::internal::function_binding<qv::opencl_function::clReleaseProgram,
                                          &qv::argument_blocks::clReleaseProgram::program>,
        quarn::internal::program_info, cl::program_reference_count>;
    static constexpr const char* destructor_text = "Exception caught in program::~program().";
};

// What OpenCL calls back when a build, a link or (2.2) a release is done: the raw program and
// the caller's user data.
using program_notify = qv::argument_blocks::program_notify;

// The kinds of binary a program holds for a device, as OpenCL's values; a type of its own in
// each version.
template <int Index>
struct binary_types {
    enum class program_binary_type : std::uint32_t {
        none = cl::program_binary_type_none,
        compiled_object = cl::program_binary_type_compiled_object,
        library = cl::program_binary_type_library,
        executable = cl::program_binary_type_executable,
        intermediate = cl::program_binary_type_intermediate,  // cl_khr_spir
    };
};

// One program binary and the device it is for.
template <typename Traits>
struct device_binary {
    typename Traits::device device;
    std::vector<unsigned char> binary;
};

template <typename Traits>
class NORVEL_QUARN_API program : public wrapper<Traits, program_kind<Traits>> {
public:
    using wrapper<Traits, program_kind<Traits>>::wrapper;
    using program_binary_type = typename binary_types<Traits::index>::program_binary_type;

    // Builds for the devices (all of the program's when the list is empty). A program the
    // compiler rejects is no exception: build_status and build_log tell of it.
    void build(const std::vector<typename Traits::device>& devices, const std::string& options,
               program_notify notify, void* user_data);

    typename Traits::kernel create_kernel(const std::string& name);
    // One kernel per kernel function, in OpenCL's order.
    std::vector<typename Traits::kernel> create_all_kernels();

    typename Traits::context get_context() const;
    // In OpenCL's order.
    std::vector<typename Traits::device> get_devices() const;
    // One per device, in the order of get_devices; empty for a device without a binary.
    std::vector<device_binary<Traits>> binaries() const;

    // Every getter asks OpenCL anew; nothing is cached.
#define NORVEL_PROGRAM_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter() const requires present_in<Traits, first, last>;
#define NORVEL_PROGRAM_BUILD_GETTER(getter, query_name, query, shape, first, last)    \
    shape_result<shapes::shape, Traits> getter(const typename Traits::device& device) \
        const requires present_in<Traits, first, last>;
#include "opencl/generic/program_getters.def"

    // Specialization constants and the release callback (2.2).
    void set_specialization_constant_raw(std::uint32_t spec_id, std::uint64_t size,
                                         const void* value) requires present_in<Traits, v2_2, v2_2>;
    void set_specialization_constant(std::uint32_t spec_id,
                                     bool value) requires present_in<Traits, v2_2, v2_2>;
    void set_release_callback(program_notify notify,
                              void* user_data) requires present_in<Traits, v2_2, v2_2>;
};

}  // namespace norvel::quarn::generic
