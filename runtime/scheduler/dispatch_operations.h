// Dispatch of a placed graph of physical operations: each device's connected pieces are lowered
// with the lowering of the device's OpenCL version and queued on its work dispatcher. Every
// operation has its number of device commands and is submitted before its piece is queued.
// Returns once everything is queued, without waiting.
#pragma once

#include "scheduler/physical_dag.h"

namespace norvel::talvo::library {

// An edge between two devices' steps, or a piece with two devices, fails before anything is
// queued; a piece on a device of no known OpenCL version ("Unsupported device type found.")
// stops dispatch there, the pieces before it staying queued.
void dispatch_operations(const physical_dag& graph);

}  // namespace norvel::talvo::library
