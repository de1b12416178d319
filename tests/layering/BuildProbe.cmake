# Builds one layer probe in the build tree and checks the outcome:
#   cmake -DBUILD_DIR=... -DPROBE=<target> -DHEADER=<include> -DEXPECT=builds|unreachable -P
# "unreachable" passes only when the compiler stopped because it found no such header, so that
# a probe failing for any other reason does not pass for a layering error.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROBE}: \"${HEADER}\" should be reachable, but:\n${output}")
    endif()
elseif(EXPECT STREQUAL "unreachable")
    if(result EQUAL 0)
        message(FATAL_ERROR "${PROBE}: \"${HEADER}\" was reachable; the layer sees too much")
    endif()
    string(REGEX MATCH "${HEADER}'?:? (No such file or directory|file not found)" missing "${output}")
    if(NOT missing)
        message(FATAL_ERROR "${PROBE}: failed, but not for want of \"${HEADER}\":\n${output}")
    endif()
else()
    message(FATAL_ERROR "EXPECT must be builds or unreachable, not '${EXPECT}'")
endif()
message(STATUS "${PROBE}: \"${HEADER}\" ${EXPECT}")
