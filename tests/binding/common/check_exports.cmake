# Fails unless the library's dynamic symbol table defines the type information and the
# constructors of every class of the binding's error family (every row of ERROR_CLASSES and
# the bases), the libqv client exceptions and the binding's free functions.
#   cmake -DNM=nm -DLIBRARY=libnorvel-quarn.so -DERROR_CLASSES=error_classes.def -P check_exports.cmake

execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

file(STRINGS ${ERROR_CLASSES} rows REGEX "^NORVEL_QUARN_ERROR_CLASS\\(")
set(common_classes error opencl_error logic_error runtime_error unknown_opencl_error bad_implementation)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^NORVEL_QUARN_ERROR_CLASS\\(-?[0-9]+, ([a-z_]+),.*$" "\\1" name "${row}")
  list(APPEND common_classes ${name})
endforeach()
list(LENGTH common_classes class_count)
if(NOT class_count EQUAL 68)
  message(FATAL_ERROR "expected 62 status classes and 6 bases in ${ERROR_CLASSES}, found ${class_count}")
endif()

set(expected
  "norvel::quarn::common::error::what() const"
  "norvel::quarn::common::opencl_error::code() const"
  "norvel::quarn::common::unknown_opencl_error::value() const"
  "norvel::quarn::common::get_error_string[abi:cxx11](norvel::quarn::common::error_code)"
  "norvel::quarn::internal::check_error(int)"
  "norvel::quarn::internal::split_space(std::__cxx11::basic_string"
  "norvel::quarn::internal::split_semicolon(std::__cxx11::basic_string"
  "norvel::quarn::internal::join_semicolon(std::vector"
  "qv::check_result(int)"
  "qv::qv_error::what() const"
  "qv::qv_error::code() const")
foreach(name IN LISTS common_classes)
  list(APPEND expected
    "typeinfo for norvel::quarn::common::${name}\n"
    "norvel::quarn::common::${name}::${name}(")
endforeach()
foreach(name qv_error recoverable_error invalid_command_id unrecoverable_error unknown_error)
  list(APPEND expected "typeinfo for qv::${name}\n")
endforeach()

set(missing "")
foreach(symbol IN LISTS expected)
  string(FIND "${symbols}" " ${symbol}" position)
  if(position EQUAL -1)
    string(APPEND missing "  ${symbol}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${LIBRARY} does not export:\n${missing}")
endif()
list(LENGTH expected checked)
message(STATUS "${checked} exported symbols found")
