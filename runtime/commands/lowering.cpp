/*
 * Provides the lowering entry for each OpenCL version. One template passes the shared generator,
 * instantiated for the version's traits, to expand_dag. A macro then instantiates that template
 * for every version and wraps it in a plain function in the version's namespace. The command graph
 * and the callback's call both come from expand_dag; this file only chooses the generator.
 */
#include "commands/lowering.h"

#include "commands/lowering_generator.h"
#include "opencl/opencl_1_0/buffer_commands.h"
#include "opencl/opencl_1_0/command_queue.h"
#include "opencl/opencl_1_0/kernel_launches.h"
#include "opencl/opencl_1_1/buffer_commands.h"
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/opencl_1_1/kernel_launches.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/opencl_2_0/buffer_commands.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"
#include "opencl/opencl_2_0/kernel_launches.h"
#include "opencl/opencl_2_1/buffer_commands.h"
#include "opencl/opencl_2_1/host_and_device_queues.h"
#include "opencl/opencl_2_1/kernel_launches.h"
#include "opencl/opencl_2_2/buffer_commands.h"
#include "opencl/opencl_2_2/host_and_device_queues.h"
#include "opencl/opencl_2_2/kernel_launches.h"

namespace norvel::talvo::library::device_ir {

template <typename Traits>
command_dag lower_to_device_commands(const physical_dag& graph, const sequence_callback& callback) {
    const sequence_callback submission = callback;
    // The function template instantiated for these traits and turned into the generator type;
    // expand_dag calls it once for each physical operation of the graph.
    const command_generator<device_command> generator = generate_device_command_sequence<Traits>;
    return expand_dag<device_command>(graph, generator, submission);
}

// Each expansion emits two things. One is an explicit instantiation, so the template's definition
// can stay in this source. The other is a plain function under opencl_<version> that forwards to
// it, matching the declaration in lowering.h.
#define NORVEL_TALVO_LOWERING(version)                                                             \
    template command_dag lower_to_device_commands<quarn::opencl_##version::traits>(                \
        const physical_dag&, const sequence_callback&);                                            \
    namespace opencl_##version {                                                                   \
        command_dag lower_to_device_commands(const physical_dag& graph,                            \
                                             const sequence_callback& callback) {                  \
            return device_ir::lower_to_device_commands<quarn::opencl_##version::traits>(graph,     \
                                                                                        callback); \
        }                                                                                          \
    }
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TALVO_LOWERING)
#undef NORVEL_TALVO_LOWERING

}  // namespace norvel::talvo::library::device_ir
