# Checks what libnorvel-talvo exports: run with -DLIBRARY=<path of libnorvel-talvo.so.1>. The 38
# C functions at NORVELTALVO_1.0 and the version name itself; the runtime's parts and the binding
# compiled into it stay local.
function(readelf output)
  execute_process(COMMAND readelf ${ARGN} ${LIBRARY} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf ${ARGN} failed")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(file_name ${LIBRARY} NAME)
if(NOT file_name STREQUAL "libnorvel-talvo.so.1")
  message(FATAL_ERROR "The library file is ${file_name}, not libnorvel-talvo.so.1")
endif()

readelf(symbols --dyn-syms --wide)
string(REPLACE "\n" ";" lines "${symbols}")
set(defined)
foreach(line IN LISTS lines)
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +([A-Z]+) +([A-Z]+) +([A-Z]+) +([A-Z0-9]+) +([^ ]+)$")
    if(NOT CMAKE_MATCH_4 STREQUAL "UND")
      list(APPEND defined "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5}")
    endif()
  endif()
endforeach()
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
list(SORT defined)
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
