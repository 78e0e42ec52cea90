# consumer.byhand: the README's "Building by hand" commands, a plain Release build of this source
# tree with all its tests, which the sanitized builds would not speak for (label byhand; a few
# minutes: ctest -LE byhand leaves it out). Alone, since it builds with four jobs of its own.
add_test(NAME consumer.byhand
    COMMAND "${CMAKE_COMMAND}"
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/byhand
        -DCTEST=${CMAKE_CTEST_COMMAND}
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/byHand.cmake")
set_tests_properties(consumer.byhand PROPERTIES
    LABELS byhand RUN_SERIAL TRUE TIMEOUT 1800 SKIP_REGULAR_EXPRESSION "consumer.byhand skipped")
