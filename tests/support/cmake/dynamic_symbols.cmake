# Helpers of the export checks, run in script mode with -DLIBRARY=<path of a shared library>.

# readelf(<output> <options>...): what readelf prints for the library; a failure stops the check.
function(readelf output)
  execute_process(COMMAND readelf ${ARGN} ${LIBRARY} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf ${ARGN} failed")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# require_file_name(<name>): the library's file name must be that.
function(require_file_name name)
  get_filename_component(file_name ${LIBRARY} NAME)
  if(NOT file_name STREQUAL name)
    message(FATAL_ERROR "The library file is ${file_name}, not ${name}")
  endif()
endfunction()

# defined_dynamic_symbols(<output>): every defined dynamic symbol as "TYPE BIND VISIBILITY name",
# sorted.
function(defined_dynamic_symbols output)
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
  list(SORT defined)
  set(${output} "${defined}" PARENT_SCOPE)
endfunction()
