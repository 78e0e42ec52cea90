# CPack: one .tar.gz of everything the install rules install, and where dpkg is there the .deb
# packages by Debian's library conventions, one per install component: libquorvel-actiongroup1 (the
# runtime, named after its SONAME), libquorvel-actiongroup-dev, quorvel-tools, and the same pair for
# each optional part (libquorvel-qtcore1, libquorvel-qt1, libquorvel-qt-dev, ...), so that only that
# pair pulls in its toolkit; the QML module is one package, qml6-module-quorvel.
set(QUORVEL_PACKAGE_MAINTAINER "quorvel maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the .deb packages")

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR quorvel)
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

find_program(QUORVEL_DPKG dpkg)
if(NOT QUORVEL_DPKG)
    message(STATUS "dpkg not found: cpack makes the .tar.gz only")
    include(CPack)
    return()
endif()

list(APPEND CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE quorvel)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack's own dpkg-shlibdeps run would also make it write maintainer scripts that call ldconfig;
# the dependencies come from QuorvelDebDepends.cmake instead, and ldconfig runs by trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
find_program(QUORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT QUORVEL_DPKG_SHLIBDEPS)
    message(STATUS "dpkg-shlibdeps not found (Debian's dpkg-dev): the .deb packages list only their own dependencies")
endif()

set(QUORVEL_DEB_DIR "${PROJECT_BINARY_DIR}/debian")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${QUORVEL_DEB_DIR}/changelog" @ONLY)
quorvel_gzipped(QUORVEL_DEB_CHANGELOG "${QUORVEL_DEB_DIR}/changelog")

# What QuorvelDebDepends.cmake reads when cpack runs: per package, the binaries whose libraries it
# depends on, and the shlibs lines of every runtime package of this build.
set(QUORVEL_DEB_CONFIG "")
set(QUORVEL_DEB_SHLIBS "")

# quorvel_deb_package(<component> <package> <section> <summary> <description> [DEPENDS <package>...]
#                     [BINARIES <target>...]), a macro so that CPack's variables land in this scope.
macro(quorvel_deb_package component package section summary description)
    cmake_parse_arguments(deb "" "" "DEPENDS;BINARIES" ${ARGN})
    string(TOUPPER "${component}" deb_key)
    set(CPACK_DEBIAN_${deb_key}_PACKAGE_NAME ${package})
    set(CPACK_DEBIAN_${deb_key}_PACKAGE_SECTION ${section})
    list(JOIN deb_DEPENDS ", " CPACK_DEBIAN_${deb_key}_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_${deb_key}_DESCRIPTION "${summary}\n${description}")
    list(TRANSFORM deb_BINARIES REPLACE "(.+)" "$<TARGET_FILE:\\1>")
    string(APPEND QUORVEL_DEB_CONFIG "set(QUORVEL_DEB_${deb_key}_BINARIES \"${deb_BINARIES}\")\n")
    # Debian's machine-readable copyright and the changelog in every package's documentation folder;
    # only the packages have them, not the tarball or a plain install.
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${QUORVEL_DEB_CHANGELOG}"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}"
        COMPONENT ${component}
        EXCLUDE_FROM_ALL)
endmacro()

# quorvel_deb_library(<component prefix> <target> <summary> <description> [DEPENDS <package>...]
#                     [DEV_DEPENDS <package>...]): the runtime package, named after the SONAME, and
# the development package of a library, from the components <prefix>runtime and <prefix>development.
macro(quorvel_deb_library prefix target summary description)
    cmake_parse_arguments(lib "" "" "DEPENDS;DEV_DEPENDS" ${ARGN})
    get_target_property(lib_name ${target} OUTPUT_NAME)
    get_target_property(lib_soversion ${target} SOVERSION)
    set(lib_runtime lib${lib_name}${lib_soversion})
    set(lib_shlibs "lib${lib_name} ${lib_soversion} ${lib_runtime} (>= ${PROJECT_VERSION})\n")
    string(APPEND QUORVEL_DEB_SHLIBS "${lib_shlibs}")
    file(WRITE "${QUORVEL_DEB_DIR}/${lib_runtime}/shlibs" "${lib_shlibs}")
    file(WRITE "${QUORVEL_DEB_DIR}/${lib_runtime}/triggers" "activate-noawait ldconfig\n")
    string(TOUPPER "${prefix}runtime" lib_key)
    set(CPACK_DEBIAN_${lib_key}_PACKAGE_CONTROL_EXTRA
        "${QUORVEL_DEB_DIR}/${lib_runtime}/shlibs;${QUORVEL_DEB_DIR}/${lib_runtime}/triggers")
    quorvel_deb_package(${prefix}runtime ${lib_runtime} libs "${summary}"
        "${description}\n.\nThis package holds the shared library."
        DEPENDS ${lib_DEPENDS} BINARIES ${target})
    quorvel_deb_package(${prefix}development lib${lib_name}-dev libdevel "${summary} (development)"
        "${description}\n.\nThis package holds the headers, the CMake package, the pkg-config file\nand the link to the shared library."
        DEPENDS "${lib_runtime} (= ${PROJECT_VERSION})" ${lib_DEV_DEPENDS})
endmacro()

set(QUORVEL_DEB_ABOUT
    "quorvel keeps named members in numbered collections and relates them in\ngroups: join, separate, include and exclude members, switch whole groups\non and off, read the relations from line-oriented action files.")
quorvel_deb_library("" quorvel_actiongroup "C++17 library of named members related in groups" "${QUORVEL_DEB_ABOUT}")
set(QUORVEL_DEB_CORE_RUNTIME ${lib_runtime})

set(QUORVEL_DEB_TOOLS)
foreach(program IN ITEMS ondrik-demo quorvel-check)
    if(TARGET ${program})
        list(APPEND QUORVEL_DEB_TOOLS ${program})
    endif()
endforeach()
quorvel_deb_package(tools quorvel-tools devel "quorvel's demonstration and action-file checker"
    "${QUORVEL_DEB_ABOUT}\n.\nThis package holds ondrik-demo, which walks through the library, with its\nsample action file, and quorvel-check, which checks action files and\nshows the groups they build."
    BINARIES ${QUORVEL_DEB_TOOLS})

# The optional parts: the Debian packages that each one's own needs at build time.
# libquorvel-qtcore1 and libquorvel-qtcore-dev: QtCore alone, which the Widgets adapter and the QML
# module share.
set(QUORVEL_DEB_qtcore_SUMMARY "QtCore part of the quorvel library's Qt adapters")
set(QUORVEL_DEB_qtcore_ABOUT
    "The part that the Qt Widgets adapter and the QML module share, needing\nQtCore alone: action files read from any QIODevice, their live watch,\nand tags as members.")
set(QUORVEL_DEB_qtcore_DEV_DEPENDS qt6-base-dev)
set(QUORVEL_DEB_qt_SUMMARY "Qt 6 Widgets adapter of the quorvel library")
set(QUORVEL_DEB_qt_ABOUT
    "The adapter makes a Qt Widgets program's QActions members of quorvel's\ncollections and reads action files from any Qt path or QIODevice.")
set(QUORVEL_DEB_qt_DEV_DEPENDS "libquorvel-qtcore-dev (= ${PROJECT_VERSION})" qt6-base-dev)
# libquorvel-gtk1 and libquorvel-gtk-dev: GIO alone, which a GTK program has anyway.
set(QUORVEL_DEB_gtk_SUMMARY "GIO adapter of the quorvel library for GTK programs")
set(QUORVEL_DEB_gtk_ABOUT
    "The adapter makes the GActions of a GTK program's action maps members of\nquorvel's collections and reads action files from any GFile location,\nresources included, or a GInputStream.")
set(QUORVEL_DEB_gtk_DEV_DEPENDS libglib2.0-dev)
get_property(QUORVEL_DEB_PARTS GLOBAL PROPERTY QUORVEL_COMPONENTS)
foreach(part IN LISTS QUORVEL_DEB_PARTS)
    get_property(targets GLOBAL PROPERTY QUORVEL_COMPONENT_${part}_TARGETS)
    list(GET targets 0 target)
    quorvel_deb_library(${part}_ ${target} "${QUORVEL_DEB_${part}_SUMMARY}" "${QUORVEL_DEB_${part}_ABOUT}"
        DEPENDS "${QUORVEL_DEB_CORE_RUNTIME} (>= ${PROJECT_VERSION})"
        DEV_DEPENDS "libquorvel-actiongroup-dev (= ${PROJECT_VERSION})" ${QUORVEL_DEB_${part}_DEV_DEPENDS})
endforeach()

# --- The QML module: one package after Debian's qml6-module-* naming, with the plugin, its qmldir
# and type information in Qt's QML folder, and the CMake component qml that points there.
get_property(QUORVEL_QML_PLUGIN GLOBAL PROPERTY QUORVEL_QML_PLUGIN)
if(QUORVEL_QML_PLUGIN)
    quorvel_deb_package(qml qml6-module-quorvel libs "QML module of the quorvel library"
        "${QUORVEL_DEB_ABOUT}\n.\nThis package holds the QML module Quorvel: layers of states read from\naction files, which a QML program's Actions and Items bind to through the\nattached Quorvel properties, and its CMake component."
        DEPENDS "libquorvel-qtcore1 (>= ${PROJECT_VERSION})" "${QUORVEL_DEB_CORE_RUNTIME} (>= ${PROJECT_VERSION})"
        BINARIES ${QUORVEL_QML_PLUGIN})
endif()

string(APPEND QUORVEL_DEB_CONFIG
    "set(QUORVEL_DPKG_SHLIBDEPS \"${QUORVEL_DPKG_SHLIBDEPS}\")\n"
    "set(QUORVEL_DEB_SHLIBS \"${QUORVEL_DEB_SHLIBS}\")\n"
    "include(\"${PROJECT_SOURCE_DIR}/cmake/QuorvelDebDepends.cmake\")\n")
file(GENERATE OUTPUT "${QUORVEL_DEB_DIR}/CPackProjectConfig.cmake" CONTENT "${QUORVEL_DEB_CONFIG}")
set(CPACK_PROJECT_CONFIG_FILE "${QUORVEL_DEB_DIR}/CPackProjectConfig.cmake")

include(CPack)
