# Runs `sniper ARGS...` and checks its exit status and, optionally, a fragment of its output.
#   cmake -DSNIPER=... -DARGS="validate;a.json" -DEXPECT=2 [-DCONTAINS=...] -P check_exit.cmake
execute_process(COMMAND ${SNIPER} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT)
    message(FATAL_ERROR "sniper exited with ${status}, expected ${EXPECT}\n${out}${err}")
endif()
if(DEFINED CONTAINS)
    string(FIND "${out}${err}" "${CONTAINS}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the output lacks \"${CONTAINS}\":\n${out}${err}")
    endif()
endif()
