// The C++ binding and libqv used from another project: lists the OpenCL 1.2 devices.
#include <cstdio>
#include <exception>
#include <vector>

#include "libqv.h"
#include "opencl/opencl_1_2/device_discovery.h"

// get_all_devices may throw, and what() is reported on standard error. A run with no devices also
// exits 1, so the consumer check fails when nothing is found.
int main() {
    try {
        const std::vector<norvel::quarn::opencl_1_2::device> devices =
            norvel::quarn::opencl_1_2::get_all_devices();
        // The interface version is printed in hexadecimal.
        std::printf("libqv interface %llx, %zu OpenCL 1.2 device(s)\n",
                    static_cast<unsigned long long>(qv_version()), devices.size());
        for (const auto& device : devices)
            std::printf("  %s\n", device.name().c_str());
        return devices.empty() ? 1 : 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
