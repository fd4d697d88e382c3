// The memory objects one request works on. Each counts as in use from its lookup until the
// request ends, so another thread releasing its last handle meanwhile does not free it under
// the request: the request runs to its normal end, and whichever of the two lets go last frees
// the contents.
#pragma once

#include <memory>
#include <vector>

#include "interface/talvo_abi_records.h"

namespace norvel::talvo::library {

class abi_bridge;
class library_memory;
class scheduler;

class memory_in_use {
public:
    memory_in_use(abi_bridge& bridge, scheduler& scheduler) noexcept
        : bridge_(bridge), scheduler_(scheduler) {}
    // Ends every use, freeing each object whose last handle went meanwhile; never throws.
    ~memory_in_use();
    memory_in_use(const memory_in_use&) = delete;
    memory_in_use& operator=(const memory_in_use&) = delete;

    // The object behind the handle, in use until this goes.
    std::shared_ptr<library_memory> use(const talvo_abi_memory_s* handle);

private:
    abi_bridge& bridge_;
    scheduler& scheduler_;
    std::vector<std::shared_ptr<library_memory>> used_;
};

}  // namespace norvel::talvo::library
