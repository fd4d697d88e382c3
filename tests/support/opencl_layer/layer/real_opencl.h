// The system's OpenCL ICD loader, opened at run time behind the layer.
#pragma once

#include "function_table.h"

#include <array>

namespace norvel::opencl_layer {

class real_opencl {
public:
    // Opens the loader and resolves every function of the table; ends the process with a
    // message when the loader cannot be opened.
    real_opencl();
    real_opencl(const real_opencl&) = delete;
    real_opencl& operator=(const real_opencl&) = delete;

    template <function_id Id>
    typename function_traits<Id>::pointer get() const {
        return reinterpret_cast<typename function_traits<Id>::pointer>(resolved(Id));
    }

private:
    // Ends the process with a message when the loader lacks the function.
    void* resolved(function_id id) const;

    std::array<void*, function_count> symbols_{};
};

}  // namespace norvel::opencl_layer
