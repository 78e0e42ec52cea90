# The README's "Building by hand" commands on SOURCE_DIR, in WORK_DIR/build (run with cmake -P): a
# Release configuration with Ninja, the build and every test of it. The folder is kept, so that a
# second run builds only what changed; inside that run, this test of the inner tree skips itself.
cmake_minimum_required(VERSION 3.25)
if(DEFINED ENV{QUORVEL_BY_HAND})
    message("inside the by-hand build: consumer.byhand skipped")
    return()
endif()
find_program(NINJA ninja)
if(NOT NINJA)
    message("ninja not found: consumer.byhand skipped")
    return()
endif()
set(ENV{QUORVEL_BY_HAND} 1)
# The machine's builders share it: four jobs, as the project's own builds take.
foreach(variable IN ITEMS CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL)
    if(NOT DEFINED ENV{${variable}})
        set(ENV{${variable}} 4)
    endif()
endforeach()
set(build "${WORK_DIR}/build")
foreach(step IN ITEMS
        "${CMAKE_COMMAND};-S;${SOURCE_DIR};-B;${build};-G;Ninja;-DCMAKE_BUILD_TYPE=Release"
        "${CMAKE_COMMAND};--build;${build}"
        "${CTEST};--test-dir;${build};--output-on-failure")
    execute_process(COMMAND ${step} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${step} failed:\n${out}")
    endif()
endforeach()
