# Runs a session that ends with "dump DUMP", then counts the picker forms open in the dump.
#   cmake -DCALSHOW=... -DSCRIPT=... -DDUMP=... -DPICKERS=1 -P count_pickers.cmake
execute_process(COMMAND ${CALSHOW} --headless --script ${SCRIPT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: the session ended with status ${status}")
endif()
file(READ ${DUMP} dump)
string(REGEX MATCHALL "\"title\": \"DoveDuzi\"" pickers "${dump}")
list(LENGTH pickers count)
if(NOT count EQUAL PICKERS)
  message(FATAL_ERROR "${SCRIPT}: ${count} picker forms open, expected ${PICKERS}")
endif()
