// The layer's own exported entry points, looked up by name in the variant that is loaded.
#pragma once

namespace norvel::opencl_layer {

// The loaded layer's export of the name; null when this variant lacks it.
void* own_export(const char* name);

}  // namespace norvel::opencl_layer
