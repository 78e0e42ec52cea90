# Install rules: the library, its headers under include/quorvel, and a relocatable package
# config so that find_package(quorvel 1.0 CONFIG) works from another project.
include(CMakePackageConfigHelpers)

set(QUORVEL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/quorvel")

install(TARGETS quorvel_actiongroup
    EXPORT quorvelTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(header IN LISTS QUORVEL_HEADERS)
    get_filename_component(folder "${header}" DIRECTORY)
    install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quorvel/${folder}")
endforeach()

install(EXPORT quorvelTargets
    NAMESPACE quorvel::
    DESTINATION "${QUORVEL_CMAKE_DIR}")

configure_package_config_file(
    "${PROJECT_SOURCE_DIR}/cmake/quorvelConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/quorvelConfig.cmake"
    INSTALL_DESTINATION "${QUORVEL_CMAKE_DIR}")
write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/quorvelConfigVersion.cmake"
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/quorvelConfig.cmake"
    "${PROJECT_BINARY_DIR}/quorvelConfigVersion.cmake"
    DESTINATION "${QUORVEL_CMAKE_DIR}")

if(TARGET ondrik-demo)
    install(TARGETS ondrik-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET quorvel-check)
    install(TARGETS quorvel-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
