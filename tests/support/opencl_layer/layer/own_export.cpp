#include "own_export.h"

#include <dlfcn.h>

namespace norvel::opencl_layer {

// The library is found through an address inside it, so each variant answers for itself.
void* own_export(const char* name) {
    static void* const self = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&own_export), &info);
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }();
    return self == nullptr ? nullptr : dlsym(self, name);
}

}  // namespace norvel::opencl_layer
