// Loads libqv, lists its devices and unloads it, twice: libqv must come back as new, logging
// included, and the process must end cleanly after both unloads.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

int main() {
    using get_root_devices = int32_t (*)(uint64_t, uint64_t*, uint64_t*, void*);
    for (int round = 0; round < 2; ++round) {
        void* library = dlopen(LIBQV_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return 2;
        const auto list = reinterpret_cast<get_root_devices>(dlsym(library, "qv_get_root_devices"));
        uint64_t count = 0;
        const int32_t status = list(0, nullptr, &count, nullptr);
        std::printf("status %d devices %llu\n", status, static_cast<unsigned long long>(count));
        dlclose(library);
        std::printf("%s\n", dlopen(LIBQV_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr ? "unloaded"
                                                                                  : "still loaded");
    }
    return 0;
}
