# The API reference: the docs target must build, Doxygen reporting no warning (it fails on any).
if(TARGET docs)
    add_test(NAME docs COMMAND "${CMAKE_COMMAND}" --build "${PROJECT_BINARY_DIR}" --target docs)
else()
    add_test(NAME docs COMMAND "${CMAKE_COMMAND}" -E echo "doxygen not found or QUORVEL_DOCS off: docs skipped")
    set_tests_properties(docs PROPERTIES SKIP_REGULAR_EXPRESSION "docs skipped")
endif()
