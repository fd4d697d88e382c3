# Checks what libnorvel-talvo exports: run with -DLIBRARY=<path of libnorvel-talvo.so.1>. The 38
# C functions at NORVELTALVO_1.0 and the version name itself; the runtime's parts and the binding
# compiled into it stay local.
include(${CMAKE_CURRENT_LIST_DIR}/../support/cmake/dynamic_symbols.cmake)

require_file_name(libnorvel-talvo.so.1)

defined_dynamic_symbols(defined)
set(functions
  abandon_future async_read_memory async_write_memory check_device_ir_support copy_memory
  fill_memory free_build_result free_device_array free_error free_property free_property_array
  free_property_tree_string get_abi_version get_all_children_properties get_builtin_program
  get_child_property_by_name get_device_root_property get_devices get_error_root_property
  get_kernel get_kernel_root_property get_library_version get_memory_root_property
  get_nested_error get_program_root_property get_property_tree_string kernel_call
  load_device_ir memory_allocate_typed release_device release_kernel release_memory
  release_program retain_device retain_kernel retain_memory retain_program wait_future)
set(expected "OBJECT GLOBAL DEFAULT NORVELTALVO_1.0")
foreach(function IN LISTS functions)
  list(APPEND expected "FUNC GLOBAL DEFAULT talvo_abi_${function}@@NORVELTALVO_1.0")
endforeach()
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "libnorvel-talvo exports\n  ${defined}\ninstead of\n  ${expected}")
endif()

readelf(dynamic -d)
if(NOT dynamic MATCHES "\\(SONAME\\) +Library soname: \\[libnorvel-talvo\\.so\\.1\\]")
  message(FATAL_ERROR "The soname is not libnorvel-talvo.so.1:\n${dynamic}")
endif()
if(NOT dynamic MATCHES "\\(NEEDED\\) +Shared library: \\[libqv\\.so\\.0\\]"
   OR dynamic MATCHES "libnorvel-quarn")
  message(FATAL_ERROR "libnorvel-talvo must link libqv and not libnorvel-quarn:\n${dynamic}")
endif()
message(STATUS "libnorvel-talvo exports its 38 C functions at NORVELTALVO_1.0")
