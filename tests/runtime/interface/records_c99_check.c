/* The records' header compiles as C99 on its own. */
#include "interface/talvo_abi_records.h"

uint64_t talvo_records_c99_check(const talvo_abi_property_s* property) {
    return property->num_elements;
}
