// The program the kernel and program tree tests build: a kernel without attributes, one with a
// required work-group size, and one with a vector type hint beside it.
#pragma once

namespace norvel::talvo::library {

inline constexpr const char* tree_test_source = R"(
__kernel void plain(__global int* out, int value) { out[get_global_id(0)] = value; }
__kernel __attribute__((reqd_work_group_size(8, 4, 1)))
void fixed(__global int* out) { out[get_global_id(0)] = 1; }
__kernel __attribute__((reqd_work_group_size(8, 4, 1))) __attribute__((vec_type_hint(float4)))
void hinted(__global float* out) { out[get_global_id(0)] = 2.0f; }
)";

}  // namespace norvel::talvo::library
