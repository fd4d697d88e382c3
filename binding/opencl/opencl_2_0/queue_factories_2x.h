// Generated from templates/queue_factories_2x.h.in by python3 binding/opencl/generate.py.
// The OpenCL 2.0 context's factories of host and device queues come with the context
// class (generic/queue_factories_2x.h); this family compiles them.
#pragma once

#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"
