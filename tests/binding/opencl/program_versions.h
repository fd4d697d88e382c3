// The program and kernel headers of the six version namespaces.
#pragma once

#include "opencl/opencl_1_0/program.h"
#include "opencl/opencl_1_1/program.h"
#include "opencl/opencl_1_2/il_program.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl/opencl_2_0/il_program.h"
#include "opencl/opencl_2_0/program.h"
#include "opencl/opencl_2_1/il_program.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_2/il_program.h"
#include "opencl/opencl_2_2/program.h"
