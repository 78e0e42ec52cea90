# The consumer of quorvel_check_action_files (run with cmake -P), in WORK_DIR, in two steps chained
# by a fixture. STEP typo: a fresh copy of tests/consumer/check with a typo planted in modes.txt must
# fail to build with the checker's gnu message. STEP mended: the file mended, the build passes and
# writes the table; a form that loses an action fails the next build, and restored it passes again;
# a lint warning fails it too, unless WARNINGS_DO_NOT_FAIL is given, which writes it all the same.
cmake_minimum_required(VERSION 3.25)
set(source "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")

include("${CMAKE_CURRENT_LIST_DIR}/checkSteps.cmake")

if(STEP STREQUAL "typo")
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(COPY "${CMAKE_CURRENT_LIST_DIR}/check/" DESTINATION "${source}")
    file(APPEND "${source}/modes.txt" "edti <+> fileOpen\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" ${OPTIONS}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configuring failed:\n${out}")
    endif()
    build(FALSE)
    expectFinding("${out}" "modes.txt:7: error: #Unknown member at line:7 [edti <+> fileOpen]")
    if(EXISTS "${build}/app" OR EXISTS "${build}/actions.md")
        message(FATAL_ERROR "the program or its table was made although the check failed")
    endif()
    return()
endif()

file(COPY "${CMAKE_CURRENT_LIST_DIR}/check/modes.txt" DESTINATION "${source}")
build(TRUE)
execute_process(COMMAND "${build}/app" RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "built after its action files were checked\n")
    message(FATAL_ERROR "the program ran with status ${result}:\n${out}")
endif()
file(READ "${build}/actions.md" table)
set(want
    "| action | modes.txt: browse | modes.txt: edit | selection.txt: hasSelection |\n"
    "|---|---|---|---|\n"
    "| editCut | off | on | on |\n"
    "| fileOpen | on | off | - |\n"
    "| fileSave | off | on | - |\n"
    "| menuFile | on | on | - |\n")
string(JOIN "" want ${want})
if(NOT table STREQUAL want)
    message(FATAL_ERROR "the table is:\n${table}")
endif()

# A changed form is checked again: without fileSave, modes.txt names an unknown member.
file(READ "${source}/mainwindow.ui" form)
string(REPLACE "name=\"fileSave\"" "name=\"fileStore\"" renamed "${form}")
file(WRITE "${source}/mainwindow.ui" "${renamed}")
build(FALSE)
expectFinding("${out}" "modes.txt:3: error: #Unknown member at line:3 [edit <+> fileSave]")
file(WRITE "${source}/mainwindow.ui" "${form}")
build(TRUE)

# A statement without effect is a lint warning: it fails the build, but not with WARNINGS_DO_NOT_FAIL.
file(APPEND "${source}/modes.txt" "edit <+> fileSave\n")
build(FALSE)
expectFinding("${out}" "modes.txt:7: warning: #Statement without effect at line:7 [edit <+> fileSave]")
execute_process(COMMAND "${CMAKE_COMMAND}" -DAPP_WARNINGS_DO_NOT_FAIL=ON "${build}" RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
build(TRUE)
expectFinding("${out}" "modes.txt:7: warning: #Statement without effect at line:7 [edit <+> fileSave]")
