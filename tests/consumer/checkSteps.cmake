# The steps of the quorvel_check_action_files consumers (included by their scripts): configure and
# build the project in source and build, and look for what the build said. Each fails the script
# with the output when it goes otherwise.

function(configure)
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" ${OPTIONS} ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configuring failed:\n${out}")
    endif()
    if(out MATCHES "Warning|AUTOGEN|AUTOMOC")
        message(FATAL_ERROR "configuring warned:\n${out}")
    endif()
endfunction()

function(build expectPass)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(expectPass AND NOT result EQUAL 0)
        message(FATAL_ERROR "the build failed:\n${out}")
    elseif(NOT expectPass AND result EQUAL 0)
        message(FATAL_ERROR "the build passed:\n${out}")
    elseif(NOT expectPass AND out MATCHES "CMake Error")
        message(FATAL_ERROR "the build failed with an error of CMake's beside the checker's:\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

# expectFinding(<output> <text>): the output holds <text>, a gnu message at a file of the source.
function(expectFinding out text)
    string(FIND "${out}" "${source}/${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the build did not report '${source}/${text}':\n${out}")
    endif()
endfunction()

function(expectChecked out checked)
    string(FIND "${out}" "Checking the action files of app" at)
    if(checked AND at EQUAL -1)
        message(FATAL_ERROR "the build did not check the files:\n${out}")
    elseif(NOT checked AND NOT at EQUAL -1)
        message(FATAL_ERROR "the build checked the files again, nothing having changed:\n${out}")
    endif()
endfunction()
