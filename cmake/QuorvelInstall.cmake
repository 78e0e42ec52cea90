# Install rules: the library, its headers under include/quorvel, a relocatable package config
# (find_package(quorvel 1.0 CONFIG), optional components included), pkg-config files, the programs
# with their manual pages and the demo's sample action file. Optional parts install through
# quorvel_install_component. Every rule names its install component, one per Debian package:
# runtime (the shared library), development (headers, .so link, CMake and pkg-config files), tools,
# and <name>_runtime and <name>_development for an optional part.
include(CMakePackageConfigHelpers)

# Cached, so that the functions below work from any folder of a project that adds quorvel.
set(QUORVEL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/quorvel" CACHE INTERNAL "Install folder of the CMake package")
set(QUORVEL_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE INTERNAL "Install folder of the pkg-config files")

# quorvel_install_targets(<export> <runtime component> <development component> <target>...)
# Installs the targets with their header sets and exports them as quorvel::<export name> into
# <export>.cmake beside the package config.
function(quorvel_install_targets export runtime development)
    install(TARGETS ${ARGN}
        EXPORT ${export}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${development}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime} NAMELINK_COMPONENT ${development}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${runtime}
        FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quorvel" COMPONENT ${development})
    install(EXPORT ${export}
        NAMESPACE quorvel::
        DESTINATION "${QUORVEL_CMAKE_DIR}"
        COMPONENT ${development})
endfunction()

# quorvel_install_pkgconfig(<name> <target> <component>): <name>.pc from cmake/<name>.pc.in, whose
# Libs name the target's library; @QUORVEL_PC_STATIC@ is a condition, true for a static one. The paths are relative to the file's own folder where the install
# folders are relative, so that the installed tree can be moved (and a .deb's contents used where
# they are unpacked).
function(quorvel_install_pkgconfig name target component)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
        set(QUORVEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    else()
        cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}/${QUORVEL_PKGCONFIG_DIR}"
                   OUTPUT_VARIABLE up)
        set(QUORVEL_PC_PREFIX "\${pcfiledir}/${up}")
    endif()
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE QUORVEL_PC_LIBDIR)
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_INCLUDEDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE QUORVEL_PC_INCLUDEDIR)
    set(QUORVEL_PC_TARGET ${target})
    # The library's own dependencies (Qt6Network for the Qt adapter) are the program's to link when
    # the library is static, and `pkg-config --libs` without --static reads Requires alone: they
    # stand there for a static library, in Requires.private for a shared one.
    set(QUORVEL_PC_STATIC "$<STREQUAL:$<TARGET_PROPERTY:${target},TYPE>,STATIC_LIBRARY>")
    set(file "${PROJECT_BINARY_DIR}/${name}.pc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in" "${file}.in" @ONLY)
    file(GENERATE OUTPUT "${file}" INPUT "${file}.in")
    install(FILES "${file}" DESTINATION "${QUORVEL_PKGCONFIG_DIR}" COMPONENT ${component})
endfunction()

# quorvel_install_component(<name> TARGETS <target>... [DEPENDENCY <package> <arguments>...]
#                           [PARTS <component>...])
# An optional part: its targets go to quorvel-<name>Targets.cmake, which the package config reads
# only when <name> is requested. DEPENDENCY is the find_package call (QUIET is added) that must
# succeed first, and PARTS the components of the package it builds on, found with it (their
# dependencies too); both are written to quorvel-<name>Dependency.cmake. Where
# cmake/quorvel-<name>.pc.in is there, the part's pkg-config file is made from it for its first target.
function(quorvel_install_component name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TARGETS;DEPENDENCY;PARTS")
    quorvel_install_targets(quorvel-${name}Targets ${name}_runtime ${name}_development ${arg_TARGETS})
    if(arg_DEPENDENCY OR arg_PARTS)
        set(content "set(quorvel_dependency_FOUND TRUE)\n")
        if(arg_DEPENDENCY)
            list(GET arg_DEPENDENCY 0 package)
            list(JOIN arg_DEPENDENCY " " call)
            set(content "find_package(${call} QUIET)\nset(quorvel_dependency_FOUND \"\${${package}_FOUND}\")\n")
        endif()
        foreach(part IN LISTS arg_PARTS)
            string(APPEND content "if(quorvel_dependency_FOUND)\n    quorvel_find_part(${part} quorvel_dependency_FOUND)\nendif()\n")
        endforeach()
        set(file "${CMAKE_CURRENT_BINARY_DIR}/quorvel-${name}Dependency.cmake")
        file(WRITE "${file}" "${content}")
        install(FILES "${file}" DESTINATION "${QUORVEL_CMAKE_DIR}" COMPONENT ${name}_development)
    endif()
    if(EXISTS "${PROJECT_SOURCE_DIR}/cmake/quorvel-${name}.pc.in")
        list(GET arg_TARGETS 0 target)
        quorvel_install_pkgconfig(quorvel-${name} ${target} ${name}_development)
    endif()
    # The packaging reads the parts back, to make a pair of packages for each.
    set_property(GLOBAL APPEND PROPERTY QUORVEL_COMPONENTS ${name})
    set_property(GLOBAL PROPERTY QUORVEL_COMPONENT_${name}_TARGETS ${arg_TARGETS})
endfunction()

quorvel_install_targets(quorvelTargets runtime development quorvel_actiongroup)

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
    "${PROJECT_SOURCE_DIR}/cmake/QuorvelCheck.cmake"
    DESTINATION "${QUORVEL_CMAKE_DIR}"
    COMPONENT development)

quorvel_install_pkgconfig(quorvel quorvel_actiongroup development)

# Manual pages are installed compressed, as Debian has them, where gzip is there. -n leaves the
# name and time out of the header, so that the same page always makes the same file.
find_program(QUORVEL_GZIP gzip)
set(QUORVEL_GZIP_DIR "${PROJECT_BINARY_DIR}/gzipped" CACHE INTERNAL "Folder of the compressed files to install")

# quorvel_gzipped(<output variable> <file>): the file compressed by the build into
# QUORVEL_GZIP_DIR, or the file itself without gzip.
function(quorvel_gzipped output file)
    if(NOT QUORVEL_GZIP)
        set(${output} "${file}" PARENT_SCOPE)
        return()
    endif()
    cmake_path(GET file FILENAME name)
    set(copy "${QUORVEL_GZIP_DIR}/${name}")
    add_custom_command(OUTPUT "${copy}.gz"
        COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${copy}"
        COMMAND "${QUORVEL_GZIP}" -9nf "${copy}"
        DEPENDS "${file}"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "${name}" target)
    add_custom_target(quorvel-gzip-${target} ALL DEPENDS "${copy}.gz")
    set(${output} "${copy}.gz" PARENT_SCOPE)
endfunction()

# The programs find a shared library in the install tree's own lib folder, wherever it is.
file(RELATIVE_PATH QUORVEL_BIN_TO_LIB "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
foreach(program IN ITEMS ondrik-demo quorvel-check)
    if(TARGET ${program})
        if(BUILD_SHARED_LIBS AND NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${QUORVEL_BIN_TO_LIB}")
        endif()
        if(program STREQUAL "quorvel-check")
            # Exported as the imported executable quorvel::quorvel-check, which the package config
            # reads where the tools are installed, for quorvel_check_action_files.
            install(TARGETS ${program} EXPORT quorvel-checkTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
            install(EXPORT quorvel-checkTargets NAMESPACE quorvel:: DESTINATION "${QUORVEL_CMAKE_DIR}" COMPONENT tools)
        else()
            install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
        endif()
        quorvel_gzipped(page "${PROJECT_SOURCE_DIR}/docs/man/${program}.1")
        install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tools)
    endif()
endforeach()
# Where ondrik-demo's manual page says the sample is.
if(TARGET ondrik-demo)
    set(QUORVEL_SAMPLE_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvel-tools/examples")
    install(FILES "${PROJECT_SOURCE_DIR}/demo/menus.txt" DESTINATION "${QUORVEL_SAMPLE_DIR}" COMPONENT tools)
endif()

# --- The QML module ---------------------------------------------------------------------------
# Installed where Debian's Qt 6 looks for QML modules, <libdir>/qt6/qml, so that `import` finds it
# under /usr without an import path; elsewhere the program adds that folder to its import path.
set(QUORVEL_QML_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/qt6/qml" CACHE INTERNAL "Install folder of the QML modules")

# quorvel_install_qml_module(<plugin target> <URI>): the plugin, its qmldir and type information
# in <QUORVEL_QML_INSTALL_DIR>/<URI>, and the component `qml` of the CMake package: its files
# quorvel-qmlTargets.cmake (the target quorvel::qml, QUORVEL_QML_IMPORT_PATH and the program's
# macros of the import folder, the relative one computed where the program is built) and
# quorvel-qmlDependency.cmake (Qt Quick), all in the install component qml.
function(quorvel_install_qml_module target uri)
    set(folder "${QUORVEL_QML_INSTALL_DIR}/${uri}")
    get_target_property(built ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
    get_target_property(typeinfo ${target} QT_QML_MODULE_TYPEINFO)
    # Outside /usr a shared library of quorvel is found beside the module's tree.
    if(BUILD_SHARED_LIBS AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        file(RELATIVE_PATH up "/prefix/${folder}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${up}")
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION "${folder}" COMPONENT qml)
    install(FILES "${built}/qmldir" "${built}/${typeinfo}" DESTINATION "${folder}" COMPONENT qml)

    file(RELATIVE_PATH prefixFromConfig "/prefix/${QUORVEL_CMAKE_DIR}" "/prefix")
    set(file "${PROJECT_BINARY_DIR}/quorvel-qmlTargets.cmake")
    file(WRITE "${file}"
        "# quorvel::qml: Qt Quick for a QML program, and QUORVEL_QML_IMPORT_PATH, the folder that holds\n"
        "# the installed module ${uri}, found from this file's own folder. The program is given it twice:\n"
        "# as the macro QUORVEL_QML_RELATIVE_IMPORT_PATH, relative to the program's own folder, so that\n"
        "# the two may move together, and as the absolute QUORVEL_QML_IMPORT_PATH.\n"
        "get_filename_component(QUORVEL_QML_IMPORT_PATH \"\${CMAKE_CURRENT_LIST_DIR}/${prefixFromConfig}${QUORVEL_QML_INSTALL_DIR}\" ABSOLUTE)\n"
        "if(NOT TARGET quorvel::qml)\n"
        "    add_library(quorvel::qml INTERFACE IMPORTED)\n"
        "    set_target_properties(quorvel::qml PROPERTIES\n"
        "        INTERFACE_LINK_LIBRARIES \"Qt6::Qml;Qt6::Quick\"\n"
        "        INTERFACE_COMPILE_DEFINITIONS \"QUORVEL_QML_IMPORT_PATH=\\\"\${QUORVEL_QML_IMPORT_PATH}\\\";QUORVEL_QML_RELATIVE_IMPORT_PATH=\\\"$<PATH:RELATIVE_PATH,\${QUORVEL_QML_IMPORT_PATH},$<TARGET_FILE_DIR:$<TARGET_PROPERTY:NAME>>>\\\"\")\n"
        "endif()\n")
    set(dependency "${PROJECT_BINARY_DIR}/quorvel-qmlDependency.cmake")
    file(WRITE "${dependency}"
        "find_package(Qt6 6.4 COMPONENTS Qml Quick QUIET)\nset(quorvel_dependency_FOUND \"\${Qt6Quick_FOUND}\")\n")
    install(FILES "${file}" "${dependency}" DESTINATION "${QUORVEL_CMAKE_DIR}" COMPONENT qml)
    set_property(GLOBAL PROPERTY QUORVEL_QML_PLUGIN ${target})
endfunction()
