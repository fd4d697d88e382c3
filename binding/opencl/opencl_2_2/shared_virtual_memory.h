// Generated from templates/shared_virtual_memory.h.in by python3 binding/opencl/generate.py.
// The OpenCL 2.2 shared virtual memory commands; the context's SVM members come with the
// context class (generic/svm_allocation.h).
#pragma once

#include "opencl/generic/svm_allocation.h"
#include "opencl/generic/svm_commands.h"
#include "opencl/opencl_2_2/buffer_commands.h"
#include "opencl/opencl_2_2/command.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/version.h"

namespace norvel::quarn::opencl_2_2 {

using generic::svm_mem_flags;
using svm_free = generic::svm_free<traits>;
using svm_memcpy = generic::svm_memcpy<traits>;
using fill_svm_base = generic::fill_svm_base<traits>;
using svm_map = generic::svm_map<traits>;
using svm_unmap = generic::svm_unmap<traits>;
using svm_migrate_mem = generic::svm_migrate_mem<traits>;

}  // namespace norvel::quarn::opencl_2_2
