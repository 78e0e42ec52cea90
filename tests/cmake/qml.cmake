# The qml tests (CTest label qml), in tests/qml, when the QML module is built; otherwise one test
# reported as skipped.
if(TARGET quorvel_qml)
    add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/../qml" "${CMAKE_CURRENT_BINARY_DIR}/qml")
else()
    add_test(NAME qml.skipped COMMAND ${CMAKE_COMMAND} -E echo "QML module not built: the qml tests are skipped")
    set_tests_properties(qml.skipped PROPERTIES LABELS qml SKIP_REGULAR_EXPRESSION "the qml tests are skipped")
endif()
