# Makes the packages as the package preset does, from SOURCE_DIR in WORK_DIR/build (run with
# cmake -P): a Release build of the shared library and programs for /usr, then cpack's .tar.gz and
# .deb packages in WORK_DIR/out.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(step IN ITEMS
        "${CMAKE_COMMAND};-S;${SOURCE_DIR};-B;${WORK_DIR}/build;-G;${GENERATOR};-DCMAKE_CXX_COMPILER=${COMPILER};-DCMAKE_BUILD_TYPE=Release;-DBUILD_SHARED_LIBS=ON;-DCMAKE_INSTALL_PREFIX=/usr;-DQUORVEL_BUILD_TESTS=OFF;-DQUORVEL_BUILD_EXAMPLES=OFF;-DQUORVEL_DOCS=OFF"
        "${CMAKE_COMMAND};--build;${WORK_DIR}/build;--parallel;4"
        "${CPACK};--config;${WORK_DIR}/build/CPackConfig.cmake;-B;${WORK_DIR}/out")
    execute_process(COMMAND ${step} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${step} failed:\n${out}")
    endif()
endforeach()
