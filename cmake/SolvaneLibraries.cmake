# The libraries others build on, as they are installed: the runtime, the renderer and the
# launcher as shared libraries named libsolvane-NAME with the project's version and a
# SONAME; the form libraries as static archives (position-independent, so that a user's
# own shared library can take them in).

# 0.x releases may change the binary interface with each minor version; from 1.0 on, the
# major version alone names it.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(SOLVANE_SOVERSION 0.${PROJECT_VERSION_MINOR})
else()
  set(SOLVANE_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# solvane_library(TARGET NAME [NAMESPACE NS]): names the target's file libsolvane-NAME
# and its exported target Solvane::NAME; a shared library exports namespace NS alone.
function(solvane_library target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAMESPACE" "")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME solvane-${name} EXPORT_NAME ${name})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    # References inside a library bind within it at link time, not through the symbol
    # table at start-up: fewer lookups for the loader, and the compiler may inline calls.
    # (No library here exports data that an executable could copy.)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--as-needed)
    set(SOLVANE_LIB_NAME ${name})
    set(SOLVANE_LIB_NAMESPACE ${arg_NAMESPACE})
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}-exports.map)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/exports.map.in ${map} @ONLY)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map}
      VERSION ${PROJECT_VERSION} SOVERSION ${SOLVANE_SOVERSION}
      VISIBILITY_INLINES_HIDDEN ON
      INSTALL_RPATH "$ORIGIN")
  else()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()

# Executables installed in BINDIR find the libraries in LIBDIR, wherever the prefix is.
file(RELATIVE_PATH SOLVANE_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
