/*
 * Sends a graph of physical operations to its devices. The graph is split into per-device pieces,
 * and each piece is checked to lie on one device. Each piece is then lowered with the lowering
 * chosen by its device's OpenCL version. The resulting command graph goes to that device along
 * with a callback that marks each operation submitted with its command count. All pieces are
 * checked before any is sent.
 */
#include "scheduler/dispatch_operations.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "commands/lowering.h"
#include "devices/opencl_device.h"

namespace norvel::talvo::library {
namespace {

using operation = std::shared_ptr<physical_ir::physical_operation>;
using lowering = command_dag (*)(const physical_dag&, const device_ir::sequence_callback&);

// The lowering of the device's OpenCL version, found by its class.
lowering lowering_of(const library_device& device) {
    // The one case matches any opencl_version_device and returns the lowering instantiated for its
    // Traits. The message is for a device matching no case.
    return opencl_device_classes::visit(
        &device, kind_cases{[]<typename Traits>(const opencl_version_device<Traits>&) -> lowering {
            return device_ir::lower_to_device_commands<Traits>;
        }},
        "Unsupported device type found.");
}

// Compares every node's device with the first node's, so the piece must be non-empty.
void check_one_device(const physical_dag& piece) {
    const auto& nodes = piece.nodes();
    for (const operation& node : nodes)
        if (node->device() != nodes.front()->device())
            throw std::logic_error("Expected all nodes in the subgraph to have the same device.");
}

// Only the size of the commands is used.
void submit(const operation& step, const command_sequence<device_ir::device_command>& commands) {
    step->set_device_command_count(commands.size());
    step->set_submitted();
}

}  // namespace

void dispatch_operations(const physical_dag& graph) {
    const std::vector<physical_dag> pieces = find_device_subgraphs(graph);
    // Checking in its own loop lets a mixed piece throw before any piece is submitted.
    for (const physical_dag& piece : pieces)
        if (!piece.nodes().empty())
            check_one_device(piece);
    for (const physical_dag& piece : pieces) {
        if (piece.nodes().empty())
            continue;
        const auto device = piece.nodes().front()->device();
        // A null device is refused with the same message as an unsupported one.
        if (device == nullptr)
            throw std::logic_error("Unsupported device type found.");
        const device_ir::sequence_callback callback = submit;
        device->submit_dag(lowering_of(*device)(piece, callback));
    }
}

}  // namespace norvel::talvo::library
