#include "commands/lowering.h"

#include "commands/lowering_generator.h"

namespace norvel::talvo::library::device_ir {

#define NORVEL_TALVO_LOWERING(version)                                             \
    namespace opencl_##version {                                                   \
        command_dag lower_to_device_commands(const physical_dag& graph,            \
                                             const sequence_callback& callback) {  \
            const sequence_callback submission = callback;                         \
            const command_generator<device_command> generator =                    \
                generate_device_command_sequence<quarn::opencl_##version::traits>; \
            return expand_dag<device_command>(graph, generator, submission);       \
        }                                                                          \
    }
NORVEL_TALVO_LOWERING(1_0)
NORVEL_TALVO_LOWERING(1_1)
NORVEL_TALVO_LOWERING(1_2)
NORVEL_TALVO_LOWERING(2_0)
NORVEL_TALVO_LOWERING(2_1)
NORVEL_TALVO_LOWERING(2_2)
#undef NORVEL_TALVO_LOWERING

}  // namespace norvel::talvo::library::device_ir
