// Graphs of physical operations and their split into one-device pieces for dispatch.
#pragma once

#include <memory>
#include <vector>

#include "scheduler/dag.h"
#include "scheduler/physical_operation.h"

namespace norvel::talvo::library {

using physical_dag = dag<std::shared_ptr<physical_ir::physical_operation>>;

// The weakly connected components of each device's share of the graph, devices in the order of
// their first inserted node. An edge between steps of two devices is refused with the
// missing-node error: work on two devices is ordered only by a synchronization pair.
std::vector<physical_dag> find_device_subgraphs(const physical_dag& graph);

}  // namespace norvel::talvo::library
