# Installs the build into SCRATCH/prefix, then, knowing only that prefix:
#  1. configures and builds the example at SOURCE with find_package(Solvane) and runs its
#     tests (its session script);
#  2. compiles each installed header alone, through the package's include path, so a
#     header that includes one that is not installed fails here, naming both;
#  3. builds the example again with the flags of pkg-config's solvane.pc (whose paths must
#     be the prefix's, normalised), and runs it.
# With -DPACKAGE_ONLY=ON only the first (for examples that need no more checking than that).
#  The examples of MORE (a list of folders) are built and tested as in 1 beside it.
#   cmake -DBUILD=<build> -DSOURCE=<example> [-DMORE=<examples>] -DSCRATCH=<dir> -DCXX=<compiler>
#         [-DCXX_FLAGS=...] [-DLINKER_FLAGS=...] [-DBUILD_TYPE=...] -P example.cmake
set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "${what} failed (${failed}):\n${out}\n${err}")
  endif()
endfunction()

# Named the long way round, so that a path the install passes on unnormalised shows.
run("installing into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/./unused/../prefix/)

set(configure ${CMAKE_COMMAND} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE})

# 1. The example with the CMake package.
run("configuring the example" ${configure} -S ${SOURCE} -B ${SCRATCH}/example)
run("building the example" ${CMAKE_COMMAND} --build ${SCRATCH}/example -j 2)
run("the example's session" ${CMAKE_COMMAND} -E chdir ${SCRATCH}/example ${CMAKE_CTEST_COMMAND} --output-on-failure)
foreach(example ${MORE})
  get_filename_component(name ${example} NAME)
  run("configuring ${name}" ${configure} -S ${example} -B ${SCRATCH}/${name})
  run("building ${name}" ${CMAKE_COMMAND} --build ${SCRATCH}/${name} -j 2)
  run("${name}'s tests" ${CMAKE_COMMAND} -E chdir ${SCRATCH}/${name} ${CMAKE_CTEST_COMMAND} --output-on-failure)
endforeach()

if(PACKAGE_ONLY)
  file(REMOVE_RECURSE ${SCRATCH})
  return()
endif()

# 2. Each installed header on its own.
set(headers_project ${SCRATCH}/headers)
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/solvane ${prefix}/include/solvane/*.h)
set(sources "")
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER ${header} name)
  file(WRITE ${headers_project}/${name}.cpp "#include <${header}>\n")
  list(APPEND sources ${name}.cpp)
endforeach()
file(WRITE ${headers_project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(headers LANGUAGES CXX)
find_package(Solvane CONFIG REQUIRED)
add_library(headers OBJECT ${sources})
target_compile_features(headers PRIVATE cxx_std_20)
target_link_libraries(headers PRIVATE Solvane::app Solvane::data Solvane::picker Solvane::help Solvane::folder)
")
run("configuring the header check" ${configure} -S ${headers_project} -B ${headers_project}/build)
run("compiling each installed header alone" ${CMAKE_COMMAND} --build ${headers_project}/build -j 2)

# 3. The example with pkg-config's flags.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
file(GLOB pkgconfig_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
string(REPLACE ";" ":" pkgconfig_path "${pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "${pkgconfig_path}")
execute_process(COMMAND pkg-config --cflags --libs solvane OUTPUT_VARIABLE flags RESULT_VARIABLE failed
                ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "pkg-config solvane failed: ${err}")
endif()
execute_process(COMMAND pkg-config --variable=libdir solvane OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
string(FIND "${libdir}" "${prefix}/lib" at)
if(NOT at EQUAL 0 OR "${libdir} ${flags} " MATCHES "/\\.\\.?[/ ]|//")
  message(FATAL_ERROR "pkg-config solvane gives paths that are not the prefix's, normalised: libdir ${libdir}, ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
set(pc_build ${SCRATCH}/pkg-config)
file(MAKE_DIRECTORY ${pc_build})
file(COPY ${SOURCE}/Hello.form DESTINATION ${pc_build})
run("building the example with pkg-config's flags"
    ${CXX} -std=c++20 ${cxx_flags} -DHELLO_FORMS_DIR="${pc_build}" ${SOURCE}/main.cpp ${SOURCE}/hello_form.cpp
    ${flags} -Wl,-rpath,${libdir} -o ${pc_build}/hello)
run("the pkg-config build's session" ${pc_build}/hello --headless --script ${SOURCE}/hello.script)

file(REMOVE_RECURSE ${SCRATCH})
