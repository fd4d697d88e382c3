// Types of the extensions that act on a whole platform or context.
#pragma once

#include <cstdint>

namespace norvel::quarn::generic {

// What cl_altera_live_object_tracking calls for each live object: the user data, the object,
// its type name and its reference count. The binding hands it to OpenCL untouched.
using live_object_report = void (*)(void* user_data, void* object, const char* type_name,
                                    unsigned int reference_count);

}  // namespace norvel::quarn::generic
