# A program that lets an exception escape main under ondrik-demo's unexpected-exception hook;
# test_demo runs it as a process.
add_executable(throwing "${CMAKE_CURRENT_LIST_DIR}/../programs/throwing.cpp")
target_link_libraries(throwing PRIVATE quorvel::actiongroup)
quorvel_warnings(throwing)

if(TARGET test_demo)
    target_compile_definitions(test_demo PRIVATE QUORVEL_THROWING_EXE="$<TARGET_FILE:throwing>")
    add_dependencies(test_demo throwing)
endif()
