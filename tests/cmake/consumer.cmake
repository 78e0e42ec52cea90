# Consumer projects: tests/consumer configured, built and run with this build's compiler and
# flags, once against a fresh install of this build tree, once through add_subdirectory.
set(QUORVEL_CONSUMER_DIR "${CMAKE_CURRENT_BINARY_DIR}/consumer")
set(QUORVEL_CONSUMER_PREFIX "${QUORVEL_CONSUMER_DIR}/prefix")

add_test(NAME consumer.install
    COMMAND "${CMAKE_COMMAND}"
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DPREFIX=${QUORVEL_CONSUMER_PREFIX}
        -DCONFIG=$<CONFIG>
        -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
        -DBINDIR=${CMAKE_INSTALL_BINDIR}
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/install.cmake")
set_tests_properties(consumer.install PROPERTIES FIXTURES_SETUP quorvel-installed)

set(QUORVEL_CONSUMER_OPTIONS
    "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
    "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}")

function(quorvel_consumer_test mode)
    set(binary "${QUORVEL_CONSUMER_DIR}/${mode}")
    add_test(NAME consumer.${mode}
        COMMAND "${CMAKE_CTEST_COMMAND}"
            --build-and-test "${CMAKE_CURRENT_SOURCE_DIR}/consumer" "${binary}"
            --build-generator "${CMAKE_GENERATOR}"
            --build-makeprogram "${CMAKE_MAKE_PROGRAM}"
            --build-config $<CONFIG>
            --build-options ${QUORVEL_CONSUMER_OPTIONS} -DQUORVEL_CONSUMER_MODE=${mode} ${ARGN}
            --test-command "${binary}/consumer")
endfunction()

quorvel_consumer_test(package "-DCMAKE_PREFIX_PATH=${QUORVEL_CONSUMER_PREFIX}")
set_tests_properties(consumer.package PROPERTIES FIXTURES_REQUIRED quorvel-installed)

quorvel_consumer_test(subdirectory "-DQUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
