# Runs the C client once in front of the OpenCL test layer and checks its exit report:
# cmake -DCLIENT=<program> -DVERSION=<M.N> -DDIRECTORY=<scratch directory> -P run_c_client.cmake
# The device presents OpenCL M.N and answers 3 compute units; the runtime logs to a file there.
file(REMOVE_RECURSE ${DIRECTORY})
file(MAKE_DIRECTORY ${DIRECTORY})
# 0x1002 is CL_DEVICE_MAX_COMPUTE_UNITS, answered as a 32-bit 3.
file(WRITE ${DIRECTORY}/layer.conf "present all ${VERSION}\nanswer clGetDeviceInfo 0x1002 03000000\n")
set(ENV{NORVEL_OPENCL_LAYER_CONFIG} ${DIRECTORY}/layer.conf)
set(ENV{TALVO_LOG_TARGET} file)
set(ENV{TALVO_LOG_LEVEL} info)

execute_process(COMMAND ${CLIENT} ${VERSION} WORKING_DIRECTORY ${DIRECTORY}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The client ended with ${status}")
endif()

# Everything handed out was given back: the shutdown reports nothing and completes.
file(READ ${DIRECTORY}/talvo.log log)
if(log MATCHES "\\[(warning|error|critical)\\][^\n]*")
  message(FATAL_ERROR "The runtime's log holds: ${CMAKE_MATCH_0}")
endif()
if(NOT log MATCHES "TALVO has shutdown\\.")
  message(FATAL_ERROR "The runtime did not shut down:\n${log}")
endif()
