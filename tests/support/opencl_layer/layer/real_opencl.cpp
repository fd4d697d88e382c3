#include "real_opencl.h"

#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace norvel::opencl_layer {
namespace {

// The Debian loader by its absolute path first, so that the search can never come back to
// this layer; the ordinary search only as a fallback on other layouts.
constexpr const char* loader_paths[] = {"/usr/lib/x86_64-linux-gnu/libOpenCL.so.1",
                                        "libOpenCL.so.1"};

}  // namespace

real_opencl::real_opencl() {
    void* handle = nullptr;
    for (const char* path : loader_paths)
        if ((handle = dlopen(path, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (handle == nullptr) {
        std::fprintf(stderr, "OpenCL test layer: cannot open the OpenCL loader libOpenCL.so.1\n");
        std::abort();
    }
    for (std::size_t row = 0; row < function_count; ++row)
        symbols_[row] = dlsym(handle, std::string(function_names[row]).c_str());
    // The loader stays open for the life of the process: PoCL's threads may outlive any owner.
}

void* real_opencl::resolved(function_id id) const {
    void* symbol = symbols_[row_of(id)];
    if (symbol == nullptr) {
        std::fprintf(stderr, "OpenCL test layer: the OpenCL loader lacks %s\n", name_of(id).data());
        std::abort();
    }
    return symbol;
}

}  // namespace norvel::opencl_layer
