# The reference of the public headers, made with Doxygen when it is there: built with the
# rest (build/<preset>/reference/html) and installed beside the headers' other documents.
# The test reference.documented fails for a public name these headers leave undocumented.
set(SOLVANE_REFERENCE_HEADERS
  runtime/behavior.h runtime/constants.h runtime/date.h runtime/error.h runtime/event.h
  runtime/field_entry.h runtime/form.h runtime/object.h runtime/value.h
  runtime/runtime.h runtime/geometry.h runtime/clock.h apps/launcher.h
  controls/date_field.h controls/date_format.h)

find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "No doxygen: the reference of the headers is not built")
  return()
endif()

list(TRANSFORM SOLVANE_REFERENCE_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE reference_inputs)
string(REPLACE ";" " " SOLVANE_REFERENCE_INPUT "${reference_inputs}")
set(reference_dir ${CMAKE_BINARY_DIR}/reference)

# solvane_reference_doxyfile(FILE OUT LOG WARN_AS_ERROR)
function(solvane_reference_doxyfile file out log warn_as_error)
  set(SOLVANE_REFERENCE_OUT ${out})
  set(SOLVANE_REFERENCE_LOG ${log})
  set(SOLVANE_REFERENCE_WARN_AS_ERROR ${warn_as_error})
  configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${file} @ONLY)
endfunction()

# The build's copy says its warnings and goes on: a missing comment stops no one's build.
solvane_reference_doxyfile(${reference_dir}/Doxyfile ${reference_dir} ${reference_dir}/warnings.log NO)
add_custom_command(OUTPUT ${reference_dir}/html/index.html
  COMMAND ${DOXYGEN_EXECUTABLE} ${reference_dir}/Doxyfile
  DEPENDS ${reference_inputs} ${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in
          ${PROJECT_SOURCE_DIR}/docs/reference/mainpage.md
  COMMENT "The reference of the public headers")
add_custom_target(reference ALL DEPENDS ${reference_dir}/html/index.html)
install(DIRECTORY ${reference_dir}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/reference)

if(DP_BUILD_TESTS)
  set(check_dir ${CMAKE_BINARY_DIR}/reference-check)
  solvane_reference_doxyfile(${check_dir}/Doxyfile ${check_dir} "" FAIL_ON_WARNINGS)
  add_test(NAME reference.documented COMMAND ${DOXYGEN_EXECUTABLE} ${check_dir}/Doxyfile)
endif()
