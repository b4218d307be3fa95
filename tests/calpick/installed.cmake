# Installs the build into a scratch prefix and runs the installed calpick from elsewhere:
# it prints the picked date, and it reads the form files installed beside it (without the
# installed picker form it names that file as missing, though the build's forms are there).
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch> -DSCRIPT=<session> -P installed.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
set(calpick ${PREFIX}/bin/calpick --headless --date 10/1/1994 --script ${SCRIPT})

execute_process(COMMAND ${calpick} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "11/1/1994\n")
  message(FATAL_ERROR "installed calpick: status ${status}, printed \"${out}\", said \"${err}\"")
endif()

set(form ${PREFIX}/share/datepicker/forms/Calpick.form)
file(REMOVE ${form})
execute_process(COMMAND ${calpick} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
string(FIND "${err}" "${form}" named)
if(NOT status EQUAL 2 OR named EQUAL -1)
  message(FATAL_ERROR "without ${form}: status ${status}, said \"${err}\"")
endif()
file(REMOVE_RECURSE ${PREFIX})
