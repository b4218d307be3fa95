# Installs the build into a scratch prefix and runs the installed calpick from elsewhere:
# it prints the picked date, and it reads the form files installed beside it (without the
# installed picker form it names that file as missing, though the build's forms are there),
# also when the loader found its libraries through a link;
# without the installed window host, while a display is named, both executables name that
# file in one line and exit 2.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch> -DSCRIPT=<session> -P installed.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
set(calpick ${PREFIX}/bin/calpick --headless --date 10/1/1994 --script ${SCRIPT})

# The manual pages, made from --help, list the options; the demo has a menu entry.
foreach(check "share/man/man1/calpick.1|\\-\\-timeout" "share/man/man1/calshow.1|\\-\\-screenshot"
              "share/applications/calshow.desktop|Exec=calshow")
  string(REPLACE "|" ";" check "${check}")
  list(GET check 0 file)
  list(GET check 1 text)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
  file(READ ${PREFIX}/${file} content)
  string(FIND "${content}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PREFIX}/${file} does not mention ${text}")
  endif()
endforeach()

# The installed completion offers calpick's options, and the values of --scale; after an
# option that takes free text (a date) it offers nothing.
set(completion ${PREFIX}/share/bash-completion/completions/calpick)
set(complete [=[source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _calpick; echo "${COMPREPLY[*]}"]=])
# Each case: the words before the one completed | the word completed | what is offered.
foreach(case "|--ti|--title --timeout" "|--mo|--month --mouse --modal" "--scale||1 2" "--week-start|t|tuesday thursday"
             "--date||")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 before)
  list(GET case 1 current)
  list(GET case 2 expected)
  execute_process(COMMAND bash -c "${complete}" _ ${completion} ${PREFIX}/bin/calpick ${before} "${current}"
                  OUTPUT_VARIABLE offered OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT offered STREQUAL expected)
    message(FATAL_ERROR "completion of \"${before} ${current}\": offered \"${offered}\", not \"${expected}\"")
  endif()
endforeach()

execute_process(COMMAND ${calpick} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "11/1/1994\n")
  message(FATAL_ERROR "installed calpick: status ${status}, printed \"${out}\", said \"${err}\"")
endif()

# Found by the loader through a link to its library directory (as a merged /usr gives
# /lib/ARCH for /usr/lib/ARCH), the launcher still finds the forms installed beside it.
file(MAKE_DIRECTORY ${PREFIX}/linked)
file(CREATE_LINK ../lib ${PREFIX}/linked/lib SYMBOLIC)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/linked/lib ${calpick}
                WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "11/1/1994\n")
  message(FATAL_ERROR "installed calpick through a link: status ${status}, printed \"${out}\", said \"${err}\"")
endif()

set(form ${PREFIX}/share/solvane/forms/Calpick.form)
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
