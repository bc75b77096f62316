# Runs `sniper ARGS...` in a fresh data folder and checks its exit status and a fragment of
# what it prints.
#   cmake -DSNIPER=... -DARGS="play;--headless" -DEXPECT=0 -DCONTAINS=... -DFRESH=dir -P check_play.cmake
file(REMOVE_RECURSE ${FRESH})
execute_process(COMMAND ${SNIPER} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT)
    message(FATAL_ERROR "sniper exited with ${status}, expected ${EXPECT}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${CONTAINS}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${CONTAINS}\":\n${out}${err}")
endif()
