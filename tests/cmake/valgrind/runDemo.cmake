# Runs ondrik-demo under valgrind in a fresh folder, with the sample action file (CASE sample) or
# without one (CASE missing), and fails on any memory error, any leak or an incomplete run.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
if(CASE STREQUAL "sample")
    file(COPY_FILE "${MENUS}" "${WORK_DIR}/menus.txt")
    set(wantErr "")
else()
    set(wantErr "menus.txt#Error: File not found or corrupted!\n")
endif()

execute_process(
    COMMAND "${VALGRIND}" --leak-check=full --error-exitcode=1 --errors-for-leak-kinds=all
            --show-leak-kinds=all "--log-file=${WORK_DIR}/valgrind.log" "${DEMO}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
file(READ "${WORK_DIR}/valgrind.log" report)
set(log "")
if(EXISTS "${WORK_DIR}/ondrik-demo.log")
    file(READ "${WORK_DIR}/ondrik-demo.log" log)
endif()

set(problems)
if(NOT status STREQUAL "0")
    list(APPEND problems "exit status ${status}")
endif()
if(NOT report MATCHES "ERROR SUMMARY: 0 errors from 0 contexts")
    list(APPEND problems "valgrind reports errors")
endif()
if(NOT report MATCHES "All heap blocks were freed -- no leaks are possible")
    list(APPEND problems "not all heap blocks were freed")
endif()
string(LENGTH "${out}" outLength)
if(outLength LESS 6)
    list(APPEND problems "standard output too short")
else()
    math(EXPR tail "${outLength} - 6")
    string(SUBSTRING "${out}" ${tail} 6 outEnd)
    if(NOT outEnd STREQUAL "\n\nEND\n")
        list(APPEND problems "standard output does not end with END")
    endif()
endif()
if(NOT err STREQUAL wantErr)
    list(APPEND problems "unexpected standard error: [${err}]")
endif()
if(NOT log MATCHES "GM ACTION: deactivate all!\n$")
    list(APPEND problems "the log does not end with the deactivation")
endif()

if(problems)
    list(JOIN problems "; " summary)
    message(FATAL_ERROR "ondrik-demo under valgrind (${CASE}): ${summary}\n${report}")
endif()
message(STATUS "ondrik-demo under valgrind (${CASE}): 0 errors, all heap blocks freed")
