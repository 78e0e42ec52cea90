# Install rules: the library, its headers under include/quorvel, a relocatable package config
# (find_package(quorvel 1.0 CONFIG), optional components included), a pkg-config file and the
# programs. Optional parts install through quorvel_install_component.
include(CMakePackageConfigHelpers)

# Cached, so that the functions below work from any folder of a project that adds quorvel.
set(QUORVEL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/quorvel" CACHE INTERNAL "Install folder of the CMake package")

# Installs the targets with their header sets and exports them as quorvel::<export name> into
# <export>.cmake beside the package config.
function(quorvel_install_targets export)
    install(TARGETS ${ARGN}
        EXPORT ${export}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quorvel")
    install(EXPORT ${export}
        NAMESPACE quorvel::
        DESTINATION "${QUORVEL_CMAKE_DIR}")
endfunction()

# quorvel_install_component(<name> TARGETS <target>... [DEPENDENCY <package> <arguments>...])
# An optional part: its targets go to quorvel-<name>Targets.cmake, which the package config reads
# only when <name> is requested. DEPENDENCY is the find_package call (QUIET is added) that must
# succeed first, written to quorvel-<name>Dependency.cmake.
function(quorvel_install_component name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TARGETS;DEPENDENCY")
    quorvel_install_targets(quorvel-${name}Targets ${arg_TARGETS})
    if(arg_DEPENDENCY)
        list(GET arg_DEPENDENCY 0 package)
        list(JOIN arg_DEPENDENCY " " call)
        set(file "${CMAKE_CURRENT_BINARY_DIR}/quorvel-${name}Dependency.cmake")
        file(WRITE "${file}" "find_package(${call} QUIET)\nset(quorvel_dependency_FOUND \"\${${package}_FOUND}\")\n")
        install(FILES "${file}" DESTINATION "${QUORVEL_CMAKE_DIR}")
    endif()
endfunction()

quorvel_install_targets(quorvelTargets quorvel_actiongroup)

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

# pkg-config: the paths relative to the file's own folder where the install folders are relative,
# so that the installed tree can be moved (and a .deb's contents used where they are unpacked).
set(QUORVEL_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(QUORVEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}/${QUORVEL_PKGCONFIG_DIR}" OUTPUT_VARIABLE up)
    set(QUORVEL_PC_PREFIX "\${pcfiledir}/${up}")
endif()
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE QUORVEL_PC_LIBDIR)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_INCLUDEDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE QUORVEL_PC_INCLUDEDIR)
configure_file("${PROJECT_SOURCE_DIR}/cmake/quorvel.pc.in" "${PROJECT_BINARY_DIR}/quorvel.pc.in" @ONLY)
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/quorvel.pc" INPUT "${PROJECT_BINARY_DIR}/quorvel.pc.in")
install(FILES "${PROJECT_BINARY_DIR}/quorvel.pc" DESTINATION "${QUORVEL_PKGCONFIG_DIR}")

# The programs find a shared library in the install tree's own lib folder, wherever it is.
file(RELATIVE_PATH QUORVEL_BIN_TO_LIB "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
foreach(program IN ITEMS ondrik-demo quorvel-check)
    if(TARGET ${program})
        if(BUILD_SHARED_LIBS AND NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${QUORVEL_BIN_TO_LIB}")
        endif()
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
