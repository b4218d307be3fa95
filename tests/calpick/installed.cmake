# Installs the build into a scratch prefix and runs the installed calpick from elsewhere:
# it prints the picked date, and it reads the form files installed beside it (without the
# installed picker form it names that file as missing, though the build's forms are there);
# without the installed window host, while a display is named, both executables name that
# file in one line and exit 2.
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
# With a display named, a missing window module is that, in one line, status 2, for both
# executables (the display need not exist: the module is looked for first).
foreach(program calpick calshow)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:97 ${PREFIX}/bin/${program} WORKING_DIRECTORY ${PREFIX}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${program}: cannot load ${host}: " named)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT status EQUAL 2 OR NOT named EQUAL 0 OR NOT count EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${program} without ${host}: status ${status}, printed \"${out}\", said \"${err}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
