// One hand-over between two devices as the acquiring dispatcher receives it, with the failure
// of the releasing side, if any. Ordered by the addresses of the two devices, then the id; the
// failure takes no part in the order.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <tuple>

namespace norvel::talvo::library {

class library_device;

struct synchronization_tuple {
    std::shared_ptr<library_device> release_device;
    std::shared_ptr<library_device> acquire_device;
    std::uint64_t sync_id = 0;
    std::exception_ptr failure;

    friend bool operator<(const synchronization_tuple& a, const synchronization_tuple& b) {
        return std::make_tuple(a.release_device.get(), a.acquire_device.get(), a.sync_id) <
               std::make_tuple(b.release_device.get(), b.acquire_device.get(), b.sync_id);
    }
};

}  // namespace norvel::talvo::library
