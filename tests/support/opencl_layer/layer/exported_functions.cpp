// The exported OpenCL functions, one per row of the function table. Which of them a library
// file really exports is decided at link time by its version script (the variants lack one).
#include "dispatch.h"

#define OPENCL_LAYER_FUNCTION(ret, name, params, args)                                            \
    extern "C" __attribute__((visibility("default"))) ret name params {                           \
        return norvel::opencl_layer::dispatch<norvel::opencl_layer::function_id::name, ret> args; \
    }
#include "opencl_layer_functions.def"
