// Prints the devices libqv serves; started afresh by tests that control the dynamic linker's
// search path, which only a new program reads.
#include "libqv_child.h"

int main() {
    return norvel::test::print_served_devices();
}
