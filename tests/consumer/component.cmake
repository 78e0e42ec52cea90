# Builds tests/consumer/component in WORK_DIR/build, installs it into WORK_DIR/prefix and
# configures tests/consumer/component/user against that prefix (run with cmake -P).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
set(source "${CMAKE_CURRENT_LIST_DIR}/component")
foreach(step IN ITEMS
        "-S;${source};-B;${WORK_DIR}/build;-G;${GENERATOR};-DCMAKE_CXX_COMPILER=${COMPILER};-DCMAKE_CXX_FLAGS=${CXX_FLAGS};-DCMAKE_BUILD_TYPE=${BUILD_TYPE};-DQUORVEL_SOURCE_DIR=${QUORVEL_SOURCE_DIR}"
        "--build;${WORK_DIR}/build"
        "--install;${WORK_DIR}/build;--prefix;${WORK_DIR}/prefix"
        "-S;${source}/user;-B;${WORK_DIR}/user;-G;${GENERATOR};-DCMAKE_CXX_COMPILER=${COMPILER};-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
    execute_process(COMMAND "${CMAKE_COMMAND}" ${step} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake ${step} failed:\n${out}")
    endif()
endforeach()
