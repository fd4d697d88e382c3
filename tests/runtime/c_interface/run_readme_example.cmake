# Takes the C example out of README.md, compiles it with the README's line and runs it through
# the OpenCL test layer as the README says:
# cmake -DREADME=<README.md> -DCOMPILER=<cc> -DFLAGS=<sanitizer flags> -DSOURCE_DIR=<tree>
#       -DBUILD_DIR=<build tree> -DDIRECTORY=<scratch directory> -P run_readme_example.cmake
file(READ ${README} readme)
string(FIND "${readme}" "```c\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no C example")
endif()
math(EXPR start "${start} + 5")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "```" length)
string(SUBSTRING "${rest}" 0 ${length} example)

file(REMOVE_RECURSE ${DIRECTORY})
file(MAKE_DIRECTORY ${DIRECTORY})
file(WRITE ${DIRECTORY}/vector_add.c "${example}")

# The README's line, with warnings as errors and the build's sanitizers.
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
execute_process(
  COMMAND ${COMPILER} -std=c99 -pedantic-errors -Wall -Wextra -Werror ${flags}
          -I ${SOURCE_DIR}/runtime/interface vector_add.c -L ${BUILD_DIR}/lib -lnorvel-talvo
          -o vector_add
  WORKING_DIRECTORY ${DIRECTORY} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The example does not compile:\n${output}")
endif()

set(ENV{LD_LIBRARY_PATH} ${BUILD_DIR}/opencl-layer:${BUILD_DIR}/lib)
set(ENV{NORVEL_OPENCL_LAYER_CONFIG} ${SOURCE_DIR}/demo/opencl-1.2.conf)
execute_process(COMMAND ./vector_add WORKING_DIRECTORY ${DIRECTORY}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0 OR NOT output MATCHES "1048576 of 1048576 sums right")
  message(FATAL_ERROR "The example ended with ${status}")
endif()
