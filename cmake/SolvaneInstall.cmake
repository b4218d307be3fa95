# What `cmake --install` gives others to build on: the libraries, the public headers under
# INCLUDEDIR/solvane (on the include path, so that "runtime/runtime.h" reads as in this
# tree), the CMake package Solvane (Solvane::runtime, Solvane::app, Solvane::data,
# Solvane::controls, Solvane::picker, Solvane::help, Solvane::folder) and the pkg-config
# file solvane.pc.
include(CMakePackageConfigHelpers)

set(SOLVANE_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/solvane)
set(SOLVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Solvane)

# The renderer (Solvane::render) is there for the app library, which loads it; its headers
# are not installed.
install(TARGETS runtime render launcher data controls picker calhint folder EXPORT SolvaneTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Every header of the runtime (form libraries use all of it); of the launcher, what a
# program's main needs; of the form libraries, what registers them.
install(DIRECTORY runtime/ DESTINATION ${SOLVANE_INCLUDE_DIR}/runtime FILES_MATCHING PATTERN "*.h")
install(FILES apps/launcher.h apps/options.h apps/backend.h DESTINATION ${SOLVANE_INCLUDE_DIR}/apps)
install(FILES host/desktop_rules.h DESTINATION ${SOLVANE_INCLUDE_DIR}/host)
install(FILES data/cell.h data/record_form.h data/record_source.h data/sqlite_source.h
        DESTINATION ${SOLVANE_INCLUDE_DIR}/data)
install(FILES picker/library.h DESTINATION ${SOLVANE_INCLUDE_DIR}/picker)
install(FILES help/library.h DESTINATION ${SOLVANE_INCLUDE_DIR}/help)
install(DIRECTORY folder/ DESTINATION ${SOLVANE_INCLUDE_DIR}/folder FILES_MATCHING PATTERN "*.h")
install(FILES controls/date_field.h controls/date_format.h DESTINATION ${SOLVANE_INCLUDE_DIR}/controls)
install(FILES ${CMAKE_BINARY_DIR}/generated/solvane/version.h controls/public/solvane/date_field.h
        DESTINATION ${SOLVANE_INCLUDE_DIR}/solvane)

install(EXPORT SolvaneTargets NAMESPACE Solvane:: DESTINATION ${SOLVANE_CMAKE_DIR})
configure_package_config_file(cmake/SolvaneConfig.cmake.in ${CMAKE_BINARY_DIR}/SolvaneConfig.cmake
                              INSTALL_DESTINATION ${SOLVANE_CMAKE_DIR})
# Before 1.0 a minor version may break what the one before offered.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(compatibility SameMinorVersion)
else()
  set(compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${CMAKE_BINARY_DIR}/SolvaneConfigVersion.cmake COMPATIBILITY ${compatibility})
install(FILES ${CMAKE_BINARY_DIR}/SolvaneConfig.cmake ${CMAKE_BINARY_DIR}/SolvaneConfigVersion.cmake
        DESTINATION ${SOLVANE_CMAKE_DIR})

# pkg-config passes its paths on as they stand (into -I, -L and the rpath a user takes from
# libdir), so the file names the prefix the install goes to, normalised: it is written at
# install time, once `cmake --install --prefix` has said which, straight to where it goes
# (under DESTDIR, which stays out of its text).
set(SOLVANE_PC_PREFIX "@SOLVANE_PC_PREFIX@")  # left for the install step to fill
configure_file(cmake/solvane.pc.in ${CMAKE_BINARY_DIR}/solvane.pc.in @ONLY)
install(CODE "set(SOLVANE_PC_IN \"${CMAKE_BINARY_DIR}/solvane.pc.in\")
set(SOLVANE_PC_DIR \"${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
install(CODE [[
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE SOLVANE_PC_PREFIX)
  string(REGEX REPLACE "/+$" "" SOLVANE_PC_PREFIX "${SOLVANE_PC_PREFIX}")
  set(pc "$ENV{DESTDIR}${SOLVANE_PC_PREFIX}/${SOLVANE_PC_DIR}/solvane.pc")
  message(STATUS "Installing: ${pc}")
  configure_file("${SOLVANE_PC_IN}" "${pc}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc}")
]])
