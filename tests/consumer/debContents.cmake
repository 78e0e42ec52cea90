# Unpacks every .deb of DEBS_DIR with dpkg-deb -x, never installing one (run with cmake -P): each
# into WORK_DIR/<package>, the core library's pair into WORK_DIR/core and all of them into
# WORK_DIR/all, for the consumer tests. Checks each package's files and control fields, that only
# the Qt packages depend on Qt, that the tarball is one archive of the same files, and that the
# unpacked programs run, the demo on its packaged sample.
# HEADERS, QTCORE_HEADERS and QT_HEADERS: the headers as the source tree names them; QTCORE and QT:
# whether the QtCore pair and the Qt pair are made; QML: whether the QML module's package is made;
# SHLIBDEPS: whether dpkg-shlibdeps completed the dependencies; MAN: the manual pages' suffix.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/control")

set(libdir "usr/${LIBDIR}")
set(exact "(= ${VERSION})")
set(atLeast "(>= ${VERSION})")
string(REPLACE "." "\\." version "${VERSION}")
list(TRANSFORM HEADERS PREPEND "usr/include/quorvel/")
list(TRANSFORM QT_HEADERS PREPEND "usr/include/quorvel/")

# Per package: its files (besides copyright and changelog.gz in usr/share/doc/<package>), the
# patterns its Depends must match, and whether it is one of the core packages, which pull in no Qt.
set(packages libquorvel-actiongroup1 libquorvel-actiongroup-dev quorvel-tools)
set(libquorvel-actiongroup1_files "${libdir}/libquorvel-actiongroup.so.1" "${libdir}/libquorvel-actiongroup.so.${VERSION}")
set(libquorvel-actiongroup1_depends)
set(libquorvel-actiongroup-dev_files ${HEADERS}
    "${libdir}/libquorvel-actiongroup.so"
    "${libdir}/cmake/quorvel/quorvelConfig.cmake"
    "${libdir}/cmake/quorvel/quorvelConfigVersion.cmake"
    "${libdir}/cmake/quorvel/quorvelTargets.cmake"
    "${libdir}/cmake/quorvel/quorvelTargets-release.cmake"
    "${libdir}/cmake/quorvel/QuorvelCheck.cmake"
    "${libdir}/pkgconfig/quorvel.pc")
set(libquorvel-actiongroup-dev_depends "^libquorvel-actiongroup1 \\(= ${version}\\)$")
set(quorvel-tools_files
    usr/bin/ondrik-demo
    usr/bin/quorvel-check
    "usr/share/man/man1/ondrik-demo.1${MAN}"
    "usr/share/man/man1/quorvel-check.1${MAN}"
    "usr/${SAMPLE_DIR}/menus.txt"
    "${libdir}/cmake/quorvel/quorvel-checkTargets.cmake"
    "${libdir}/cmake/quorvel/quorvel-checkTargets-release.cmake")
set(quorvel-tools_depends "(^|, )libquorvel-actiongroup1 \\(>= ${version}\\)(,|$)")
if(SHLIBDEPS)
    set(libquorvel-actiongroup1_depends "(^|, )libc6 \\(>= " "(^|, )libstdc\\+\\+6 \\(>= ")
    list(APPEND quorvel-tools_depends "(^|, )libc6 \\(>= " "(^|, )libstdc\\+\\+6 \\(>= ")
    if(EXPAT)
        # quorvel-check reads forms with libexpat, the one library beside the C and C++ runtimes.
        list(APPEND quorvel-tools_depends "(^|, )libexpat1 \\(>= ")
    endif()
endif()
set(core ${packages})
# Per package also, where set: a pattern its Depends must not match.
if(QTCORE)
    list(TRANSFORM QTCORE_HEADERS PREPEND "usr/include/quorvel/")
    list(APPEND packages libquorvel-qtcore1 libquorvel-qtcore-dev)
    set(libquorvel-qtcore1_files "${libdir}/libquorvel-qtcore.so.1" "${libdir}/libquorvel-qtcore.so.${VERSION}")
    set(libquorvel-qtcore1_depends "(^|, )libquorvel-actiongroup1 \\(>= ${version}\\)(,|$)")
    if(SHLIBDEPS)
        list(APPEND libquorvel-qtcore1_depends "(^|, )libqt6core6")
    endif()
    set(libquorvel-qtcore1_refused "libqt6gui|libqt6widgets|libqt6network")
    set(libquorvel-qtcore-dev_files ${QTCORE_HEADERS}
        "${libdir}/libquorvel-qtcore.so"
        "${libdir}/cmake/quorvel/quorvel-qtcoreDependency.cmake"
        "${libdir}/cmake/quorvel/quorvel-qtcoreTargets.cmake"
        "${libdir}/cmake/quorvel/quorvel-qtcoreTargets-release.cmake"
        "${libdir}/pkgconfig/quorvel-qtcore.pc")
    set(libquorvel-qtcore-dev_depends
        "^libquorvel-qtcore1 \\(= ${version}\\), "
        "(^|, )libquorvel-actiongroup-dev \\(= ${version}\\)(,|$)"
        "(^|, )qt6-base-dev(,|$)")
    set(libquorvel-qtcore1_shlibs "libquorvel-qtcore 1 libquorvel-qtcore1 ${atLeast}\n")
endif()
if(QT)
    list(APPEND packages libquorvel-qt1 libquorvel-qt-dev)
    set(libquorvel-qt1_files "${libdir}/libquorvel-qt.so.1" "${libdir}/libquorvel-qt.so.${VERSION}")
    set(libquorvel-qt1_depends "(^|, )libquorvel-actiongroup1 \\(>= ${version}\\)(,|$)")
    if(SHLIBDEPS)
        list(APPEND libquorvel-qt1_depends "(^|, )libqt6" "(^|, )libquorvel-qtcore1 \\(>= ${version}\\)(,|$)")
    endif()
    set(libquorvel-qt-dev_files ${QT_HEADERS}
        "${libdir}/libquorvel-qt.so"
        "${libdir}/cmake/quorvel/quorvel-qtDependency.cmake"
        "${libdir}/cmake/quorvel/quorvel-qtTargets.cmake"
        "${libdir}/cmake/quorvel/quorvel-qtTargets-release.cmake"
        "${libdir}/pkgconfig/quorvel-qt.pc")
    set(libquorvel-qt-dev_depends
        "^libquorvel-qt1 \\(= ${version}\\), "
        "(^|, )libquorvel-actiongroup-dev \\(= ${version}\\)(,|$)"
        "(^|, )libquorvel-qtcore-dev \\(= ${version}\\)(,|$)"
        "(^|, )qt6-base-dev(,|$)")
endif()
# The QML module's package, where it is made: the plugin and its files in Qt's QML folder, and the
# CMake component.
if(QML)
    list(APPEND packages qml6-module-quorvel)
    set(qml "${libdir}/qt6/qml/Quorvel")
    set(qml6-module-quorvel_files "${qml}/libquorvel_qml.so" "${qml}/qmldir" "${qml}/quorvel_qml.qmltypes"
        "${libdir}/cmake/quorvel/quorvel-qmlTargets.cmake" "${libdir}/cmake/quorvel/quorvel-qmlDependency.cmake")
    set(qml6-module-quorvel_depends "(^|, )libquorvel-qtcore1 \\(>= ${version}\\)(,|$)")
    # A QML program pulls in no Qt Widgets, neither the adapter's nor Qt's.
    set(qml6-module-quorvel_refused "libquorvel-qt1|libqt6widgets")
    if(SHLIBDEPS)
        list(APPEND qml6-module-quorvel_depends "(^|, )libqt6qml6")
    endif()
endif()
if(GTK)
    list(TRANSFORM GTK_HEADERS PREPEND "usr/include/quorvel/")
    list(APPEND packages libquorvel-gtk1 libquorvel-gtk-dev)
    set(libquorvel-gtk1_files "${libdir}/libquorvel-gtk.so.1" "${libdir}/libquorvel-gtk.so.${VERSION}")
    set(libquorvel-gtk1_depends "(^|, )libquorvel-actiongroup1 \\(>= ${version}\\)(,|$)")
    if(SHLIBDEPS)
        list(APPEND libquorvel-gtk1_depends "(^|, )libglib2\\.0-0")
    endif()
    set(libquorvel-gtk-dev_files ${GTK_HEADERS}
        "${libdir}/libquorvel-gtk.so"
        "${libdir}/cmake/quorvel/quorvel-gtkDependency.cmake"
        "${libdir}/cmake/quorvel/quorvel-gtkTargets.cmake"
        "${libdir}/cmake/quorvel/quorvel-gtkTargets-release.cmake"
        "${libdir}/pkgconfig/quorvel-gtk.pc")
    set(libquorvel-gtk-dev_depends
        "^libquorvel-gtk1 \\(= ${version}\\), "
        "(^|, )libquorvel-actiongroup-dev \\(= ${version}\\)(,|$)"
        "(^|, )libglib2\\.0-dev(,|$)")
    set(libquorvel-gtk1_shlibs "libquorvel-gtk 1 libquorvel-gtk1 ${atLeast}\n")
endif()
# The runtime packages: the shlibs line that dependent packages are made with, and ldconfig by trigger.
set(libquorvel-actiongroup1_shlibs "libquorvel-actiongroup 1 libquorvel-actiongroup1 ${atLeast}\n")
set(libquorvel-qt1_shlibs "libquorvel-qt 1 libquorvel-qt1 ${atLeast}\n")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

# sameFiles(<what> <expected list variable> <found list variable>)
function(sameFiles what wantVariable haveVariable)
    set(missing ${${wantVariable}})
    set(extra ${${haveVariable}})
    if(${haveVariable})
        list(REMOVE_ITEM missing ${${haveVariable}})
    endif()
    if(${wantVariable})
        list(REMOVE_ITEM extra ${${wantVariable}})
    endif()
    if(missing OR extra)
        message(FATAL_ERROR "${what}: missing [${missing}], unexpected [${extra}]")
    endif()
endfunction()

file(GLOB debs RELATIVE "${DEBS_DIR}" "${DEBS_DIR}/*.deb")
list(TRANSFORM debs REPLACE "_[^_]+_[^_]+\\.deb$" "")
sameFiles("the .deb packages" packages debs)

set(allFiles)
foreach(package IN LISTS packages)
    file(GLOB deb "${DEBS_DIR}/${package}_${VERSION}_*.deb")
    foreach(root IN ITEMS "${package}" all)
        run("${DPKG_DEB}" -x "${deb}" "${WORK_DIR}/${root}")
    endforeach()
    if(package MATCHES "^libquorvel-actiongroup")
        run("${DPKG_DEB}" -x "${deb}" "${WORK_DIR}/core")
    endif()

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${WORK_DIR}/${package}" "${WORK_DIR}/${package}/*")
    set(expected ${${package}_files} "usr/share/doc/${package}/copyright" "usr/share/doc/${package}/changelog.gz")
    sameFiles("${package}" expected files)
    list(APPEND allFiles ${${package}_files})

    run("${DPKG_DEB}" --field "${deb}" Depends)
    string(STRIP "${out}" depends)
    foreach(pattern IN LISTS ${package}_depends)
        if(NOT depends MATCHES "${pattern}")
            message(FATAL_ERROR "${package}: Depends '${depends}' is not like '${pattern}'")
        endif()
    endforeach()
    if(DEFINED ${package}_refused AND depends MATCHES "${${package}_refused}")
        message(FATAL_ERROR "${package}: Depends '${depends}' names one of '${${package}_refused}'")
    endif()
    if(package IN_LIST core AND depends MATCHES "[Qq][Tt]")
        message(FATAL_ERROR "${package}, a core package, depends on Qt: ${depends}")
    endif()
    if(package IN_LIST core AND depends MATCHES "glib|gtk")
        message(FATAL_ERROR "${package}, a core package, depends on GLib or GTK: ${depends}")
    endif()

    run("${DPKG_DEB}" -e "${deb}" "${WORK_DIR}/control/${package}")
    file(GLOB scripts RELATIVE "${WORK_DIR}/control/${package}" "${WORK_DIR}/control/${package}/*")
    list(REMOVE_ITEM scripts control md5sums shlibs triggers)
    if(scripts)
        message(FATAL_ERROR "${package} has maintainer scripts [${scripts}]; ldconfig runs by trigger")
    endif()
    if(DEFINED ${package}_shlibs)
        file(READ "${WORK_DIR}/control/${package}/shlibs" shlibs)
        file(READ "${WORK_DIR}/control/${package}/triggers" triggers)
        if(NOT shlibs STREQUAL ${package}_shlibs OR NOT triggers STREQUAL "activate-noawait ldconfig\n")
            message(FATAL_ERROR "${package}: shlibs '${shlibs}', triggers '${triggers}'")
        endif()
    endif()
endforeach()

# One tarball of the same files under its own top folder, without the packages' documentation.
file(GLOB tarballs "${DEBS_DIR}/*.tar.gz")
list(LENGTH tarballs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} tarballs, not one: [${tarballs}]")
endif()
run("${CMAKE_COMMAND}" -E tar tf "${tarballs}")
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" entries "${out}")
list(FILTER entries EXCLUDE REGEX "/$")
list(TRANSFORM entries REPLACE "^[^/]+/(.*)$" "usr/\\1")
sameFiles("the tarball" allFiles entries)

# The programs find the packaged library beside them, and the demo reads its packaged sample.
set(usr "${WORK_DIR}/all/usr")
run("${usr}/bin/quorvel-check" --groups "${DATA}/check/clean.txt")
if(NOT out MATCHES "^GroupManager")
    message(FATAL_ERROR "the unpacked quorvel-check printed:\n${out}")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}/demo-run")
file(COPY "${usr}/${SAMPLE_DIR}/menus.txt" DESTINATION "${WORK_DIR}/demo-run")
execute_process(COMMAND "${usr}/bin/ondrik-demo" WORKING_DIRECTORY "${WORK_DIR}/demo-run"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "\n\nEND\n?$")
    message(FATAL_ERROR "the unpacked ondrik-demo on its sample: status ${result}, standard error:\n${err}")
endif()
