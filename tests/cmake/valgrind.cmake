# Memory check of ondrik-demo under valgrind, with the sample action file and with none. Valgrind
# cannot run a sanitized program, so the check builds its own plain copy of demo and library.
if(NOT TARGET ondrik-demo OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

find_program(QUORVEL_VALGRIND valgrind)
set(QUORVEL_VALGRIND_CASES sample missing)

if(NOT QUORVEL_VALGRIND)
    message(STATUS "valgrind not found: the memory check of ondrik-demo is skipped")
    foreach(case IN LISTS QUORVEL_VALGRIND_CASES)
        add_test(NAME valgrind.demo.${case}
            COMMAND ${CMAKE_COMMAND} -E echo "valgrind not found: memory check of ondrik-demo skipped")
        set_tests_properties(valgrind.demo.${case} PROPERTIES SKIP_REGULAR_EXPRESSION "valgrind not found")
    endforeach()
    return()
endif()

# The sources of the two real targets, so that the copy cannot drift from them.
set(QUORVEL_PLAIN_SOURCES)
foreach(target IN ITEMS ondrik-demo quorvel_actiongroup)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}")
            list(APPEND QUORVEL_PLAIN_SOURCES "${source}")
        endif()
    endforeach()
endforeach()

add_executable(ondrik-demo-plain ${QUORVEL_PLAIN_SOURCES})
target_include_directories(ondrik-demo-plain PRIVATE "${PROJECT_SOURCE_DIR}")
target_compile_features(ondrik-demo-plain PRIVATE cxx_std_17)
# Given after CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, so they undo any sanitizer there;
# DWARF 4, since older valgrind releases cannot read the DWARF 5 that clang writes.
target_compile_options(ondrik-demo-plain PRIVATE -fno-sanitize=all $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
target_link_options(ondrik-demo-plain PRIVATE -fno-sanitize=all)
quorvel_warnings(ondrik-demo-plain)

foreach(case IN LISTS QUORVEL_VALGRIND_CASES)
    add_test(NAME valgrind.demo.${case}
        COMMAND ${CMAKE_COMMAND}
            -DVALGRIND=${QUORVEL_VALGRIND}
            -DDEMO=$<TARGET_FILE:ondrik-demo-plain>
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/valgrind/${case}
            -DCASE=${case}
            -DMENUS=${PROJECT_SOURCE_DIR}/demo/menus.txt
            -P "${CMAKE_CURRENT_LIST_DIR}/valgrind/runDemo.cmake")
    set_tests_properties(valgrind.demo.${case} PROPERTIES TIMEOUT 300)
endforeach()
