// What the context tests need of each version namespace beyond binding_versions.h: its traits
// (the version's classes), its context-creating functions and its image-format query.
#pragma once

#include <cstdint>
#include <vector>

#include "binding_versions.h"
#include "opencl/opencl_1_0/memory_factories.h"
#include "opencl/opencl_1_1/memory_factories.h"
#include "opencl/opencl_1_2/memory_factories.h"
#include "opencl/opencl_2_0/memory_factories.h"
#include "opencl/opencl_2_1/memory_factories.h"
#include "opencl/opencl_2_2/memory_factories.h"

namespace norvel::test {

// Only declared. A version with no specialisation below fails to compile when its context_api is
// named, so it never gets an empty one.
template <typename Version>
struct context_api;

// Each specialisation maps the tests' names to the version namespace's classes and wraps its
// creators. The last two arguments of create_context and create_context_from_type are filled with
// nullptr, so the tests pass only properties and devices, or properties and a type. image_formats
// queries through the context's own call handle and raw context, and passes flags and type on
// unchanged.
#define NORVEL_TEST_CONTEXT_API(Namespace)                                                       \
    template <>                                                                                  \
    struct context_api<Namespace##_version> {                                                    \
        using traits = quarn::Namespace::traits;                                                 \
        using context = quarn::Namespace::context;                                               \
        using device = quarn::Namespace::device;                                                 \
        static context create(const std::vector<quarn::Namespace::context_property>& properties, \
                              const std::vector<device>& devices) {                              \
            return quarn::Namespace::create_context(properties, devices, nullptr, nullptr);      \
        }                                                                                        \
        static context create_from_type(                                                         \
            const qv::call_handle& handle,                                                       \
            const std::vector<quarn::Namespace::context_property>& properties,                   \
            quarn::Namespace::device_type type) {                                                \
            return quarn::Namespace::create_context_from_type(handle, properties, type, nullptr, \
                                                              nullptr);                          \
        }                                                                                        \
        static _qv_cl_context* raw_of(const context& c) {                                        \
            return quarn::Namespace::raw::get_raw_context(c);                                    \
        }                                                                                        \
        static std::vector<quarn::generic::image_format> image_formats(const context& c,         \
                                                                       std::uint64_t flags,      \
                                                                       std::uint32_t type) {     \
            return quarn::Namespace::internal::get_image_formats(                                \
                quarn::Namespace::raw::get_call_handle(c), raw_of(c), flags, type);              \
        }                                                                                        \
    };

// Namespace##_version pastes to the version types of binding_versions.h, such as
// opencl_1_0_version, so each line needs a type of that name; the six lines give every version its
// specialisation.
NORVEL_TEST_CONTEXT_API(opencl_1_0)
NORVEL_TEST_CONTEXT_API(opencl_1_1)
NORVEL_TEST_CONTEXT_API(opencl_1_2)
NORVEL_TEST_CONTEXT_API(opencl_2_0)
NORVEL_TEST_CONTEXT_API(opencl_2_1)
NORVEL_TEST_CONTEXT_API(opencl_2_2)

#undef NORVEL_TEST_CONTEXT_API

}  // namespace norvel::test
