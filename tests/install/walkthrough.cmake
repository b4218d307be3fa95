# Fails when docs/runtime.md no longer shows a file of the example it walks through as the
# file stands, so that what readers copy is what CI builds.
#   cmake -DDOC=<docs/runtime.md> -DEXAMPLE=<examples/due> -DFILES="a;b" -P walkthrough.cmake
file(READ ${DOC} doc)
foreach(name ${FILES})
  file(READ ${EXAMPLE}/${name} content)
  string(STRIP "${content}" content)
  string(FIND "${doc}" "${content}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DOC} does not show ${EXAMPLE}/${name} as it stands")
  endif()
endforeach()
