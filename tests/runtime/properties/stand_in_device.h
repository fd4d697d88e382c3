// A small device object for the device tree tests: it wraps one binding device of a version
// and answers its tree as the runtime's device classes will, with an identifier of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "properties/device_tree.h"

namespace norvel::talvo::library {

template <typename Device, int Index>
class stand_in_device final : public device_tree_owner {
public:
    explicit stand_in_device(Device device) : device_(std::move(device)) {}

    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return device_tree_property(*this, device_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return device_tree_child_names(Index, path);
    }
    std::uint64_t object_id() const override { return id_; }

private:
    static inline std::atomic<std::uint64_t> next_id_{1};
    Device device_;
    std::uint64_t id_ = next_id_++;
};

// One OpenCL version as the tests present it: its index, the layer's version text, and the
// stand-in over the first device the binding finds.
#define NORVEL_TREE_TEST_VERSION(Namespace, Index, Text)                                         \
    struct Namespace##_tree {                                                                    \
        static constexpr int index = Index;                                                      \
        static constexpr const char* presented = Text;                                           \
        using owner = stand_in_device<quarn::Namespace::device, Index>;                          \
        static std::shared_ptr<owner> first_device() {                                           \
            std::vector<quarn::Namespace::device> devices = quarn::Namespace::get_all_devices(); \
            return devices.empty() ? nullptr : std::make_shared<owner>(devices.front());         \
        }                                                                                        \
    };

NORVEL_TREE_TEST_VERSION(opencl_1_0, 0, "1.0")
NORVEL_TREE_TEST_VERSION(opencl_1_1, 1, "1.1")
NORVEL_TREE_TEST_VERSION(opencl_1_2, 2, "1.2")
NORVEL_TREE_TEST_VERSION(opencl_2_0, 3, "2.0")
NORVEL_TREE_TEST_VERSION(opencl_2_1, 4, "2.1")
NORVEL_TREE_TEST_VERSION(opencl_2_2, 5, "2.2")

#undef NORVEL_TREE_TEST_VERSION

}  // namespace norvel::talvo::library
