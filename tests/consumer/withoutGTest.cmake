# Configures SOURCE_DIR with GoogleTest hidden, in folders under WORK_DIR (run with cmake -P):
# the install preset must succeed; the default configuration, which builds the tests, must fail
# and say how to build without them.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
set(cases
    "install preset" "--preset install" 0 ""
    "tests on" "-G Ninja" 1 "QUORVEL_BUILD_TESTS=OFF")
while(cases)
    list(POP_FRONT cases name arguments status message)
    string(REPLACE " " "-" folder "${name}")
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    execute_process(COMMAND "${CMAKE_COMMAND}" ${arguments} -B "${WORK_DIR}/${folder}"
                        "-DCMAKE_CXX_COMPILER=${COMPILER}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        set(result 1)
    endif()
    if(NOT result EQUAL status OR NOT out MATCHES "${message}")
        message(FATAL_ERROR "${name}: configuring ended with ${result}, not ${status}:\n${out}")
    endif()
endwhile()
