# The docs target: Doxygen's HTML reference of the public headers in docs/html of the build
# folder, failing on any warning, so that every public name must be documented.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
    message(STATUS "doxygen not found: the docs target is skipped")
    return()
endif()

list(TRANSFORM QUORVEL_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE QUORVEL_DOCS_INPUT)
if(TARGET quorvel_qtcore)
    get_target_property(quorvel_qtcore_headers quorvel_qtcore HEADER_SET)
    list(APPEND QUORVEL_DOCS_INPUT ${quorvel_qtcore_headers})
endif()
if(TARGET quorvel_qt)
    get_target_property(quorvel_qt_headers quorvel_qt HEADER_SET)
    list(APPEND QUORVEL_DOCS_INPUT ${quorvel_qt_headers})
endif()
if(TARGET quorvel_gtk)
    get_target_property(quorvel_gtk_headers quorvel_gtk HEADER_SET)
    list(APPEND QUORVEL_DOCS_INPUT ${quorvel_gtk_headers})
endif()
list(JOIN QUORVEL_DOCS_INPUT " " QUORVEL_DOCS_INPUT)
set(QUORVEL_DOCS_DIR "${PROJECT_BINARY_DIR}/docs")
configure_file("${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in" "${QUORVEL_DOCS_DIR}/Doxyfile" @ONLY)
add_custom_target(docs
    COMMAND Doxygen::doxygen "${QUORVEL_DOCS_DIR}/Doxyfile"
    COMMAND ${CMAKE_COMMAND} -E echo "-- API reference in ${QUORVEL_DOCS_DIR}/html/index.html"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    SOURCES ${QUORVEL_HEADERS}
    VERBATIM)
