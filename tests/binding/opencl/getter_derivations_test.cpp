// How getters derive their results from OpenCL's answers: the test layer answers chosen
// queries with chosen bytes, and every getter of the version is called on them.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "getter_transcript.h"
#include "opencl_layer_child.h"
#include "typed_versions.h"
#include "value_bytes.h"

namespace test = norvel::test;

namespace {

// Each answer is one reply that the layer gives: the function it applies to, the query code, and
// the raw bytes returned for it.
struct answer {
    const char* function;
    std::uint32_t query;
    std::string bytes;
};

using test::bytes_of;

// A cl_uint, cl_bool or 32-bit enumeration; a 64-bit bit set.
std::string u32_bytes(cl_uint value) {
    // The cl_uint parameter fixes the width at 32 bits. For example, u32_bytes(2) answers
    // CL_DEVICE_AVAILABLE, and the case expects "true", so any nonzero value counts.
    return bytes_of(value);
}
// The cl_ulong parameter keeps bit sets at 64 bits, so that GPU combined with DEFAULT reaches the
// device as one value with both bits set.
std::string u64_bytes(cl_ulong value) {
    return bytes_of(value);
}

// The text is sent exactly as given, plus a terminating zero. "FULL_PROFILE " therefore keeps its
// trailing space, and its case expects both platform profile getters to be false.
std::string text_bytes(std::string_view text) {
    return std::string(text) + '\0';
}

answer device_answer(std::uint32_t query, std::string bytes) {
    return {"clGetDeviceInfo", query, std::move(bytes)};
}

answer platform_answer(std::uint32_t query, std::string bytes) {
    return {"clGetPlatformInfo", query, std::move(bytes)};
}

// The elements are copied byte for byte, so a list of one property takes sizeof one element, with
// nothing appended.
std::string list_bytes(const std::vector<cl_device_partition_property>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()),
                       values.size() * sizeof values[0]);
}

// The child presents the version, installs every answer and calls each getter on the first device.
// Because the results come back through a file, the parent reads them after the child exits.
template <typename Version>
test::getter_transcript transcript_of(const std::vector<answer>& answers) {
    test::layer_child child;
    child.config().present_all(Version::presented);
    for (const answer& a : answers)
        child.config().answer_bytes(a.function, a.query, a.bytes);
    const std::string path = child.directory() + "/getters.txt";
    const test::child_result result = child.run([&] {
        const auto devices = Version::all_devices();
        // A status of 3 marks that no device was found, and the EXPECT_EQ below then reports it.
        if (devices.empty())
            return 3;
        test::write_transcript(test::call_every_getter<Version>(devices.front()), path);
        return 0;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // The transcript is read even after a failed exit, so a failure of the getters still reaches
    // the comparisons.
    return test::read_transcript(path);
}

// A case stores its version as a function pointer to one instance of transcript_of.
struct derivation_case {
    const char* name;
    test::getter_transcript (*transcript)(const std::vector<answer>&);
    std::vector<answer> answers;
    // Only the getters named in expected are compared, so the rest of the transcript goes
    // unchecked.
    std::map<std::string, std::string> expected;
};

// Printing a case by its name keeps gtest's parameter output short.
void PrintTo(const derivation_case& c, std::ostream* out) {
    *out << c.name;
}

// Cases in OpenCL 1.2, which has is_type_custom and the 1.x queue tests, and in 2.1, which
// has every 2.x getter.
const derivation_case cases[] = {
    {"DeviceOfTwoTypesAnswersToBoth",
     &transcript_of<test::opencl_1_2_version>,
     {device_answer(CL_DEVICE_TYPE, u64_bytes(CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_DEFAULT))},
     {{"is_type_default", "true"},
      {"is_type_gpu", "true"},
      {"is_type_cpu", "false"},
      {"is_type_accelerator", "false"},
      {"is_type_custom", "false"}}},
    {"CustomDeviceIsOnlyCustom",
     &transcript_of<test::opencl_2_1_version>,
     {device_answer(CL_DEVICE_TYPE, u64_bytes(CL_DEVICE_TYPE_CUSTOM))},
     {{"is_type_default", "false"},
      {"is_type_gpu", "false"},
      {"is_type_cpu", "false"},
      {"is_type_accelerator", "false"},
      {"is_type_custom", "true"}}},
    {"OpenCl1_2BitsEqualitiesAndLists",
     &transcript_of<test::opencl_1_2_version>,
     {device_answer(CL_DEVICE_PROFILE, text_bytes("EMBEDDED_PROFILE")),
      device_answer(CL_DEVICE_AVAILABLE, u32_bytes(2)),
      device_answer(CL_DEVICE_QUEUE_PROPERTIES, u64_bytes(CL_QUEUE_PROFILING_ENABLE)),
      device_answer(CL_DEVICE_EXECUTION_CAPABILITIES, u64_bytes(CL_EXEC_NATIVE_KERNEL)),
      device_answer(CL_DEVICE_SINGLE_FP_CONFIG, u64_bytes(CL_FP_CORRECTLY_ROUNDED_DIVIDE_SQRT)),
      device_answer(CL_DEVICE_DOUBLE_FP_CONFIG, u64_bytes(CL_FP_SOFT_FLOAT)),
      device_answer(CL_DEVICE_GLOBAL_MEM_CACHE_TYPE, u32_bytes(CL_READ_ONLY_CACHE)),
      device_answer(CL_DEVICE_LOCAL_MEM_TYPE, u32_bytes(CL_GLOBAL)),
      device_answer(CL_DEVICE_EXTENSIONS, text_bytes("  cl_a   cl_b ")),
      device_answer(CL_DEVICE_BUILT_IN_KERNELS, text_bytes("k_one;;k_two;")),
      device_answer(CL_DEVICE_PARTITION_PROPERTIES, list_bytes({CL_DEVICE_PARTITION_BY_COUNTS})),
      device_answer(CL_DEVICE_PARTITION_AFFINITY_DOMAIN,
                    u64_bytes(CL_DEVICE_AFFINITY_DOMAIN_L2_CACHE)),
      platform_answer(CL_PLATFORM_PROFILE, text_bytes("FULL_PROFILE "))},
     {{"is_embedded_profile", "true"},
      {"is_full_profile", "false"},
      {"available", "true"},
      {"out_of_order_command_queue_supported", "false"},
      {"profiling_command_queue_supported", "true"},
      {"can_execute_kernels", "false"},
      {"can_execute_native_kernels", "true"},
      {"single_fp_correctly_rounded_divide_sqrt", "true"},
      {"single_fp_denorms_supported", "false"},
      {"double_fp_software_emulated", "true"},
      {"double_fp_fma_supported", "false"},
      {"is_global_mem_cache_type_read_only", "true"},
      {"is_global_mem_cache_type_none", "false"},
      {"is_global_mem_cache_type_read_write", "false"},
      {"dedicated_local_memory", "false"},
      {"extensions", "cl_a cl_b"},
      {"built_in_kernels", "k_one k_two"},
      {"partition_equally_supported", "false"},
      {"partition_by_counts_supported", "true"},
      {"partition_affinity_domain_supported", "true"},
      {"partition_supported_affinity_domains", "8"},
      {"platform.is_full_profile", "false"},
      {"platform.is_embedded_profile", "false"}}},
    {"OpenCl2_1BitsAndLists",
     &transcript_of<test::opencl_2_1_version>,
     {device_answer(CL_DEVICE_SVM_CAPABILITIES, u64_bytes(0x5 | 0x30)),
      device_answer(CL_DEVICE_QUEUE_ON_HOST_PROPERTIES,
                    u64_bytes(CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE)),
      device_answer(CL_DEVICE_QUEUE_ON_DEVICE_PROPERTIES, u64_bytes(CL_QUEUE_PROFILING_ENABLE)),
      device_answer(CL_DEVICE_SUB_GROUP_INDEPENDENT_FORWARD_PROGRESS, u32_bytes(2)),
      device_answer(CL_DEVICE_IL_VERSION, text_bytes("SPIR-V_1.0  SPIR-V_1.2 ")),
      device_answer(CL_DEVICE_MAX_ON_DEVICE_QUEUES, u32_bytes(0xFFFFFFFF)),
      platform_answer(CL_PLATFORM_PROFILE, text_bytes("EMBEDDED_PROFILE"))},
     {{"svm_coarse_grain_buffer_supported", "true"},
      {"svm_fine_grain_buffer_supported", "false"},
      {"svm_fine_grain_system_supported", "true"},
      {"svm_atomics_supported", "false"},
      {"host_out_of_order_command_queue_supported", "true"},
      {"host_profiling_command_queue_supported", "false"},
      {"device_out_of_order_command_queue_supported", "false"},
      {"device_profiling_command_queue_supported", "true"},
      {"sub_group_independent_forward_progress", "true"},
      {"il_version", "SPIR-V_1.0 SPIR-V_1.2"},
      {"max_on_device_queues", "4294967295"},
      {"platform.is_full_profile", "false"},
      {"platform.is_embedded_profile", "true"}}},
};

class GetterDerivation : public ::testing::TestWithParam<derivation_case> {};

// Each getter listed in the case is compared with its transcript entry, and a failing comparison
// names the getter.
TEST_P(GetterDerivation, FollowsTheAnswer) {
    const derivation_case& c = GetParam();
    test::getter_transcript got = c.transcript(c.answers);
    for (const auto& [getter, value] : c.expected) {
        EXPECT_EQ(got[getter], value) << getter;
    }
}

// Each test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Answers, GetterDerivation, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
