# The consumer of quorvel_check_action_files(... MESSAGES) (run with cmake -P), in WORK_DIR: the build
# writes the gettext template and the Linguist file of tests/consumer/messages' hints and labels,
# writes them again when an action file changes, and leaves them as they were when the check fails.
cmake_minimum_required(VERSION 3.25)
set(source "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")

# A build that must pass, its output in the test's log.
function(build)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# expectIn(<file> <text>...): the file in the build folder holds each text.
function(expectIn file)
    file(READ "${build}/${file}" written)
    foreach(text IN LISTS ARGN)
        string(FIND "${written}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${file} does not hold '${text}':\n${written}")
        endif()
    endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/messages/" DESTINATION "${source}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" ${OPTIONS}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring failed:\n${out}")
endif()
build()
expectIn(po/app.pot "#: modes.txt:2\nmsgid \"Browse mode\"\nmsgstr \"\"\n"
         "#: selection.txt:1\nmsgid \"Select some text first\"\nmsgstr \"\"\n" "msgid \"Available in %1\"\n")
file(READ "${build}/po/app.pot" template)
if(template MATCHES "msgctxt")
    message(FATAL_ERROR "the template has contexts, which g_dgettext does not look up:\n${template}")
endif()
expectIn(app.ts "<name>quorvel</name>"
         "<location filename=\"selection.txt\" line=\"1\"/>\n        <source>Select some text first</source>")

# A new hint is extracted at the next build.
file(APPEND "${source}/modes.txt" "edit <+> editPaste  #: Switch to \"Edit\" & paste\n")
build()
expectIn(po/app.pot "#: modes.txt:7\nmsgid \"Switch to \\\"Edit\\\" & paste\"\n")
expectIn(app.ts "<source>Switch to \"Edit\" &amp; paste</source>")

# A file the check fails on leaves the catalogues as they were.
file(APPEND "${source}/modes.txt" "edit <+ editFind  #: Find text\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "the build passed with a malformed line")
endif()
file(READ "${build}/po/app.pot" after)
string(FIND "${after}" "Find text" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the template was written although the check failed:\n${after}")
endif()
