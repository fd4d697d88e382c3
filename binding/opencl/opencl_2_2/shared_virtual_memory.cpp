// Generated from templates/shared_virtual_memory.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 2.2 shared virtual memory: the commands' and the
// context's class templates are instantiated here, once.
#include "opencl/opencl_2_2/shared_virtual_memory.h"
#include "opencl/generic/svm_impl.h"

namespace norvel::quarn {

template class generic::svm_allocation<opencl_2_2::traits>;
template class generic::svm_free<opencl_2_2::traits>;
template class generic::svm_memcpy<opencl_2_2::traits>;
template class generic::fill_svm_base<opencl_2_2::traits>;
template class generic::svm_map<opencl_2_2::traits>;
template class generic::svm_unmap<opencl_2_2::traits>;
template class generic::svm_migrate_mem<opencl_2_2::traits>;

}  // namespace norvel::quarn
