// Generated from templates/context_queue_factories.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.0 context's factories of command queues and user events come with the
// context class (generic/context_queue_factories.h); this family compiles them.
#pragma once

#include "opencl/opencl_1_0/context.h"
