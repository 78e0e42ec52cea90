# Element-type requirements at compile time: an element lacking one must fail to build with the
# static_assert text that names what is missing, and the complete element must build.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(QUORVEL_COMPILE_CHECKS
        "complete_element" ""
        ""
        "name_by_reference" "QUORVEL_NAME_BY_REFERENCE"
        ""
        "no_stream_output" "QUORVEL_NO_STREAM_OUTPUT"
        "quorvel: the element type needs stream output"
        "name_method_not_string" "QUORVEL_NAME_NOT_STRING"
        "quorvel: the name method must be a const member function"
        "state_method_not_bool" "QUORVEL_STATE_NOT_BOOL"
        "quorvel: the state method must be a member function")
    list(LENGTH QUORVEL_COMPILE_CHECKS count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 3)
        math(EXPR j "${i} + 1")
        math(EXPR k "${i} + 2")
        list(GET QUORVEL_COMPILE_CHECKS ${i} name)
        list(GET QUORVEL_COMPILE_CHECKS ${j} define)
        list(GET QUORVEL_COMPILE_CHECKS ${k} expect)
        add_test(NAME compile_fail.${name}
            COMMAND ${CMAKE_COMMAND}
                "-DCOMPILER=${CMAKE_CXX_COMPILER}"
                "-DSOURCE=${CMAKE_CURRENT_LIST_DIR}/../compile_fail/element_requirements.cpp"
                "-DINCLUDE=${PROJECT_SOURCE_DIR}"
                "-DDEFINE=${define}"
                "-DEXPECT=${expect}"
                -P "${CMAKE_CURRENT_LIST_DIR}/../compile_fail/run.cmake")
    endforeach()
endif()
