# Runs lintian on every .deb in DEBS_DIR (run with cmake -P): any error fails, warnings are shown.
cmake_minimum_required(VERSION 3.25)
file(GLOB packages "${DEBS_DIR}/*.deb")
if(NOT packages)
    message(FATAL_ERROR "no .deb in ${DEBS_DIR}")
endif()
execute_process(COMMAND "${LINTIAN}" --tag-display-limit 0 ${packages}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
message("${out}")
if(out MATCHES "(^|\n)E: " OR result GREATER 1)
    message(FATAL_ERROR "lintian reports errors (status ${result}):\n${out}${err}")
endif()
