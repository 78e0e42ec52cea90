# The qt tests in tests/qt, when the Qt adapter is built; otherwise one test reported as skipped.
if(TARGET quorvel_qt)
    add_subdirectory(qt)
else()
    add_test(NAME qt.skipped COMMAND ${CMAKE_COMMAND} -E echo "Qt adapter not built: the qt tests are skipped")
    set_tests_properties(qt.skipped PROPERTIES LABELS qt SKIP_REGULAR_EXPRESSION "the qt tests are skipped")
endif()
