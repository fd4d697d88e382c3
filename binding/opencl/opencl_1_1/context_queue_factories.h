// Generated from templates/context_queue_factories.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.1 context's factories of command queues and user events come with the
// context class (generic/context_queue_factories.h); this family compiles them.
#pragma once

#include "opencl/opencl_1_1/context.h"
