// Generated from templates/kernel_extensions.cpp.in by python3 binding/opencl/generate.py.
// The kernel-information extensions of OpenCL 2.0, over the shared definitions.
#include "opencl/opencl_2_0/kernel_extensions.h"
#include "opencl/generic/kernel_extensions_impl.h"

namespace norvel::quarn::opencl_2_0::extension {

namespace ext = generic::extensions;

namespace cl_amd_kernel_info {
// Unlike the subgroup checks below, availability here means the platform gives the entry point.
// The device's extension list is never read.
bool extension_available(const device& device) {
    return ext::kernel_info_amd_address<traits>(device) != nullptr;
}
// Defines one getter for each entry in the .def file. Each getter forwards its parameter constant
// to the shared AMD kernel-info query, which looks up the entry point again on every call.
#define NORVEL_AMD_KERNEL_INFO_GETTER(getter, param)                    \
    std::uint64_t getter(const device& device, const kernel& kernel) {  \
        return ext::get_kernel_info_amd<traits>(device, kernel, param); \
    }
#include "opencl/generic/amd_kernel_info_getters.def"
}  // namespace cl_amd_kernel_info

namespace cl_intel_subgroups {
// The name comes from the shared intel_subgroups descriptor. That same descriptor is passed to
// every query below, so the availability check and the queries cannot disagree about which
// extension they mean.
bool extension_available(const device& device) {
    return ext::extension_supported(device, ext::intel_subgroups.listed_name);
}
// There is one overload for each dimension count, from 1 to 3. The array's length tells the query
// how many local sizes to send. For example, a 2-D work-group of 16 by 8 passes {16, 8} and
// resolves to the two-element overload.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 1>& local_sizes) {
    // The descriptor chooses which extension's query is used. The parameter constant chooses the
    // largest subgroup size for the given local sizes.
    return ext::get_kernel_sub_group_info<traits>(
        ext::intel_subgroups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// This is the same query as above, with a local size for each of two dimensions.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 2>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(
        ext::intel_subgroups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// This is the same query again, with a local size for each of three dimensions.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 3>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(
        ext::intel_subgroups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// This overload returns how many subgroups a work-group of the given local sizes is split into,
// rather than their size. It takes a local size for one dimension.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 1>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::intel_subgroups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
// This is the two-dimension form of the subgroup count.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 2>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::intel_subgroups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
// This is the three-dimension form of the subgroup count.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 3>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::intel_subgroups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
}  // namespace cl_intel_subgroups

namespace cl_khr_sub_groups {
// Everything in this namespace matches the intel subgroup functions above, except that each call
// passes the khr_sub_groups descriptor. That descriptor decides both the name checked here and
// which extension serves the queries below.
bool extension_available(const device& device) {
    return ext::extension_supported(device, ext::khr_sub_groups.listed_name);
}
// Returns the largest subgroup size for a one-dimension local size, through the khr extension.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 1>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(
        ext::khr_sub_groups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// This is the khr query with local sizes for two dimensions.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 2>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(
        ext::khr_sub_groups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// This is the khr query with local sizes for three dimensions.
std::size_t get_max_sub_group_size_for_nd_range(const kernel& kernel, const device& device,
                                                const std::array<unsigned long, 3>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(
        ext::khr_sub_groups, kernel, device, generic::cl::kernel_max_sub_group_size_for_ndrange,
        local_sizes);
}
// Returns the khr subgroup count for a work-group with one dimension.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 1>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::khr_sub_groups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
// This is the khr subgroup count for two dimensions.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 2>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::khr_sub_groups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
// This is the khr subgroup count for three dimensions.
std::size_t get_sub_group_count_for_nd_range(const kernel& kernel, const device& device,
                                             const std::array<unsigned long, 3>& local_sizes) {
    return ext::get_kernel_sub_group_info<traits>(ext::khr_sub_groups, kernel, device,
                                                  generic::cl::kernel_sub_group_count_for_ndrange,
                                                  local_sizes);
}
}  // namespace cl_khr_sub_groups

}  // namespace norvel::quarn::opencl_2_0::extension
