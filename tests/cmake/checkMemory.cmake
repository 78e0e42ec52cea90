# quorvel-check built again with tests/support/limitedNew.cpp, whose operator new refuses blocks
# past a limit, for test_checkMemory: a memory limit that runs under the sanitizers too.
if(TARGET quorvel-check AND TARGET test_checkMemory)
    get_target_property(QUORVEL_CHECK_SOURCES quorvel-check SOURCES)
    get_target_property(QUORVEL_CHECK_SOURCE_DIR quorvel-check SOURCE_DIR)
    set(QUORVEL_LIMITED_SOURCES "")
    foreach(source IN LISTS QUORVEL_CHECK_SOURCES)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${QUORVEL_CHECK_SOURCE_DIR}/${source}")
        endif()
        list(APPEND QUORVEL_LIMITED_SOURCES "${source}")
    endforeach()
    add_executable(quorvel-check-limited ${QUORVEL_LIMITED_SOURCES} "${CMAKE_CURRENT_LIST_DIR}/../support/limitedNew.cpp")
    target_link_libraries(quorvel-check-limited PRIVATE quorvel::actiongroup)
    quorvel_warnings(quorvel-check-limited)
    target_compile_definitions(test_checkMemory PRIVATE
        QUORVEL_CHECK_LIMITED_EXE="$<TARGET_FILE:quorvel-check-limited>")
    add_dependencies(test_checkMemory quorvel-check-limited)
endif()
