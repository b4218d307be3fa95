# Installs the build into a scratch prefix and runs the installed calpick from elsewhere:
# it prints the picked date, and it reads the form files installed beside it (without the
# installed picker form it names that file as missing, though the build's forms are there);
# without the installed window host it names that file and exits 2.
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

file(GLOB_RECURSE host ${PREFIX}/dp_host.so)
if(NOT host)
  message(FATAL_ERROR "no dp_host.so installed under ${PREFIX}")
endif()
file(REMOVE ${host})
execute_process(COMMAND ${PREFIX}/bin/calpick --date 10/1/1994 WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "${host}" named)
if(NOT status EQUAL 2 OR named EQUAL -1)
  message(FATAL_ERROR "without ${host}: status ${status}, said \"${err}\"")
endif()
file(REMOVE_RECURSE ${PREFIX})
