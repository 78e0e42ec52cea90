# The gtk tests in tests/gtk, when the GTK adapter is built; otherwise one test reported as skipped.
if(TARGET quorvel_gtk)
    add_subdirectory(gtk)
else()
    add_test(NAME gtk.skipped COMMAND ${CMAKE_COMMAND} -E echo "GTK adapter not built: the gtk tests are skipped")
    set_tests_properties(gtk.skipped PROPERTIES LABELS gtk SKIP_REGULAR_EXPRESSION "the gtk tests are skipped")
endif()
