# test_keySequence reads key texts with the checker's own reader and, where Qt 6 is there, holds
# each reading to QKeySequence's.
if(TARGET test_keySequence)
    target_sources(test_keySequence PRIVATE "${PROJECT_SOURCE_DIR}/check/KeySequence.cpp")
    find_package(Qt6 QUIET COMPONENTS Gui)
    if(Qt6Gui_FOUND)
        target_link_libraries(test_keySequence PRIVATE Qt6::Gui)
        target_compile_definitions(test_keySequence PRIVATE QUORVEL_KEYS_WITH_QT)
    else()
        message(STATUS "Qt 6 Gui not found: test_keySequence reads the keys without comparing with QKeySequence")
    endif()
endif()
