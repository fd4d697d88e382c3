# Checks what libqv exports: run with -DLIBRARY=<path of libqv.so.0>.
set(expected_functions
  qv_version qv_get_root_devices qv_get_root_capability_nodes qv_find_capability_nodes
  qv_get_capability_node_info qv_create_call_handle qv_close_call_handle qv_call_capability
  qv_management_call qv_get_device_info qv_get_device_children qv_get_device_parents
  qv_get_capability_info qv_get_capability_node_children qv_get_capability_node_parents
  qv_get_error_info qv_get_implementation_info qv_free_error)

include(${CMAKE_CURRENT_LIST_DIR}/../support/cmake/dynamic_symbols.cmake)

require_file_name(libqv.so.0)

# Every defined dynamic symbol: the eighteen functions at LIBQV_1.0 and the version name.
defined_dynamic_symbols(defined)
set(expected "OBJECT GLOBAL DEFAULT LIBQV_1.0")
foreach(function IN LISTS expected_functions)
  list(APPEND expected "FUNC GLOBAL DEFAULT ${function}@@LIBQV_1.0")
endforeach()
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "libqv exports\n  ${defined}\ninstead of\n  ${expected}")
endif()

readelf(dynamic -d)
if(NOT dynamic MATCHES "\\(SONAME\\) +Library soname: \\[libqv\\.so\\.0\\]")
  message(FATAL_ERROR "The soname is not libqv.so.0:\n${dynamic}")
endif()
foreach(needed libdl.so.2 libm.so.6)
  if(NOT dynamic MATCHES "\\(NEEDED\\) +Shared library: \\[${needed}\\]")
    message(FATAL_ERROR "${needed} is not recorded as needed:\n${dynamic}")
  endif()
endforeach()

# The version definitions: the base named after the soname, then LIBQV_1.0.
readelf(versions -V)
if(NOT versions MATCHES "Flags: BASE +Index: 1 +Cnt: 1 +Name: libqv\\.so\\.0"
   OR NOT versions MATCHES "Flags: none +Index: 2 +Cnt: 1 +Name: LIBQV_1\\.0")
  message(FATAL_ERROR "Unexpected version definitions:\n${versions}")
endif()
message(STATUS "libqv exports the eighteen qv_ functions at LIBQV_1.0")
