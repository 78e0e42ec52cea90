# The packages: made as the package preset makes them (a build of its own), every .deb unpacked with
# dpkg-deb -x and never installed; their files and fields, the CMake and pkg-config consumers built
# against the unpacked development packages, the manual pages against --help, and lintian. The
# manual pages of the source tree are checked against this build's programs too.
set(QUORVEL_PACKAGE_WORK "${QUORVEL_CONSUMER_DIR}/packages")
set(QUORVEL_UNPACKED "${QUORVEL_PACKAGE_WORK}/unpacked")
find_program(QUORVEL_TEST_GZIP gzip)

# quorvel_manpage_test(<name> <page> [-D<script variable>=<value>...])
function(quorvel_manpage_test name page)
    add_test(NAME ${name}
        COMMAND "${CMAKE_COMMAND}" -DPAGE=${page} -DGZIP=${QUORVEL_TEST_GZIP} ${ARGN}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/manpage.cmake")
endfunction()

if(TARGET quorvel-check)
    quorvel_manpage_test(man.quorvel-check "${PROJECT_SOURCE_DIR}/docs/man/quorvel-check.1"
        "-DPROGRAM=$<TARGET_FILE:quorvel-check>")
endif()
if(DEFINED QUORVEL_SAMPLE_DIR)
    quorvel_manpage_test(man.ondrik-demo "${PROJECT_SOURCE_DIR}/docs/man/ondrik-demo.1"
        "-DSAMPLE=/usr/${QUORVEL_SAMPLE_DIR}/menus.txt")
endif()

set(QUORVEL_PACKAGE_TESTS package.make package.contents package.cmake package.pkgconfig
    package.man.quorvel-check package.man.ondrik-demo package.lintian)
if(TARGET quorvel_qt)
    list(APPEND QUORVEL_PACKAGE_TESTS package.qt.cmake package.qt.pkgconfig)
endif()
if(TARGET quorvel_gtk)
    list(APPEND QUORVEL_PACKAGE_TESTS package.gtk.cmake package.gtk.pkgconfig)
endif()
find_program(QUORVEL_DPKG_DEB dpkg-deb)
if(NOT QUORVEL_DPKG_DEB OR NOT QUORVEL_PACKAGE OR NOT QUORVEL_INSTALL OR NOT TARGET quorvel-check
   OR NOT TARGET ondrik-demo)
    message(STATUS "dpkg-deb not found, or packaging or a program off: the package tests are skipped")
    foreach(name IN LISTS QUORVEL_PACKAGE_TESTS)
        quorvel_skipped_test(${name} "dpkg-deb not found or packaging off")
    endforeach()
    return()
endif()

add_test(NAME package.make
    COMMAND "${CMAKE_COMMAND}"
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DWORK_DIR=${QUORVEL_PACKAGE_WORK}/make
        -DGENERATOR=${CMAKE_GENERATOR}
        -DCOMPILER=${CMAKE_CXX_COMPILER}
        -DCPACK=${CMAKE_CPACK_COMMAND}
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/packages.cmake")
set_tests_properties(package.make PROPERTIES FIXTURES_SETUP quorvel-packages TIMEOUT 900)
set(QUORVEL_DEBS "${QUORVEL_PACKAGE_WORK}/make/out")

# The package build installs for /usr, where GNUInstallDirs chooses Debian's multiarch folder.
set(QUORVEL_PACKAGE_LIBDIR lib)
if(EXISTS "/etc/debian_version" AND CMAKE_LIBRARY_ARCHITECTURE)
    set(QUORVEL_PACKAGE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
endif()
find_program(QUORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARGET quorvel_qtcore)
    get_target_property(QUORVEL_QTCORE_HEADERS quorvel_qtcore HEADER_SET)
    list(TRANSFORM QUORVEL_QTCORE_HEADERS REPLACE "^${PROJECT_SOURCE_DIR}/" "")
endif()
get_target_property(QUORVEL_QT_HEADERS quorvel_qt HEADER_SET)
list(TRANSFORM QUORVEL_QT_HEADERS REPLACE "^${PROJECT_SOURCE_DIR}/" "")
if(TARGET quorvel_gtk)
    get_target_property(QUORVEL_GTK_HEADERS quorvel_gtk HEADER_SET)
    list(TRANSFORM QUORVEL_GTK_HEADERS REPLACE "^${PROJECT_SOURCE_DIR}/" "")
endif()
set(QUORVEL_MAN_SUFFIX "")
if(QUORVEL_TEST_GZIP)
    set(QUORVEL_MAN_SUFFIX .gz)
endif()
add_test(NAME package.contents
    COMMAND "${CMAKE_COMMAND}"
        -DDPKG_DEB=${QUORVEL_DPKG_DEB}
        -DDEBS_DIR=${QUORVEL_DEBS}
        -DWORK_DIR=${QUORVEL_UNPACKED}
        -DLIBDIR=${QUORVEL_PACKAGE_LIBDIR}
        -DVERSION=${PROJECT_VERSION}
        "-DHEADERS=${QUORVEL_HEADERS}"
        "-DQTCORE_HEADERS=$<$<TARGET_EXISTS:quorvel_qtcore>:${QUORVEL_QTCORE_HEADERS}>"
        -DQTCORE=$<TARGET_EXISTS:quorvel_qtcore>
        "-DQT_HEADERS=$<$<TARGET_EXISTS:quorvel_qt>:${QUORVEL_QT_HEADERS}>"
        -DQT=$<TARGET_EXISTS:quorvel_qt>
        -DQML=$<TARGET_EXISTS:quorvel_qml>
        "-DGTK_HEADERS=$<$<TARGET_EXISTS:quorvel_gtk>:${QUORVEL_GTK_HEADERS}>"
        -DGTK=$<TARGET_EXISTS:quorvel_gtk>
        -DSHLIBDEPS=$<BOOL:${QUORVEL_DPKG_SHLIBDEPS}>
        -DEXPAT=$<BOOL:${QUORVEL_CHECK_FORMS}>
        -DMAN=${QUORVEL_MAN_SUFFIX}
        -DSAMPLE_DIR=${QUORVEL_SAMPLE_DIR}
        -DDATA=${CMAKE_CURRENT_SOURCE_DIR}/data
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/debContents.cmake")
set_tests_properties(package.contents PROPERTIES
    FIXTURES_REQUIRED quorvel-packages FIXTURES_SETUP quorvel-packages-unpacked)

# The core consumers see the core library's pair alone, the Qt ones every package.
set(QUORVEL_CORE_USR "${QUORVEL_UNPACKED}/core/usr")
set(QUORVEL_ALL_USR "${QUORVEL_UNPACKED}/all/usr")
set(QUORVEL_PACKAGE_CONSUMERS "${QUORVEL_PACKAGE_WORK}/consumers")
quorvel_build_test(package.cmake "${CMAKE_CURRENT_SOURCE_DIR}/consumer" "${QUORVEL_PACKAGE_CONSUMERS}/cmake"
    "${QUORVEL_PACKAGE_CONSUMERS}/cmake/consumer"
    -DQUORVEL_CONSUMER_MODE=package "-DCMAKE_PREFIX_PATH=${QUORVEL_CORE_USR}")
quorvel_pkgconfig_test(package.pkgconfig "${QUORVEL_CORE_USR}" shared quorvel-packages-unpacked
    -DLIBDIR=${QUORVEL_PACKAGE_LIBDIR})
set_tests_properties(package.cmake PROPERTIES FIXTURES_REQUIRED quorvel-packages-unpacked)
if(TARGET quorvel_qt)
    set(QUORVEL_QT_ENVIRONMENT ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # Built as a user builds against the packages, without this build's sanitizers, whose runtime
    # would make the consumer need the core library directly and so hide how it finds it.
    quorvel_build_test(package.qt.cmake "${CMAKE_CURRENT_SOURCE_DIR}/qt/consumer" "${QUORVEL_PACKAGE_CONSUMERS}/qt"
        "${QUORVEL_PACKAGE_CONSUMERS}/qt/consumer" "-DCMAKE_PREFIX_PATH=${QUORVEL_ALL_USR}" "-DQt6_DIR=${Qt6_DIR}"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS=
        -DCMAKE_MODULE_LINKER_FLAGS=)
    # quorvel-qt.pc requires Qt's own pkg-config files, which the system has.
    quorvel_pkgconfig_test(package.qt.pkgconfig "${QUORVEL_ALL_USR}" shared quorvel-packages-unpacked
        -DLIBDIR=${QUORVEL_PACKAGE_LIBDIR} -DMODULE=quorvel-qt -DSYSTEM_PATH=ON
        "-DLIBRARIES=libquorvel-actiongroup.so.1\\;libquorvel-qt.so.1\\;libquorvel-qtcore.so.1"
        -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/qt/consumer/main.cpp)
    set_tests_properties(package.qt.cmake package.qt.pkgconfig PROPERTIES
        FIXTURES_REQUIRED quorvel-packages-unpacked LABELS qt ${QUORVEL_QT_ENVIRONMENT})
    # The unpacked packages stand in for a system's /usr/lib, where the dynamic linker looks by
    # itself: the consumer finds libquorvel-qt.so.1 by its RUNPATH, which does not reach that
    # library's own dependency, libquorvel-actiongroup.so.1, so the test tells the linker the folder.
    set_tests_properties(package.qt.cmake PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LD_LIBRARY_PATH=${QUORVEL_ALL_USR}/${QUORVEL_PACKAGE_LIBDIR}")
endif()

if(TARGET quorvel_gtk)
    # Built as a user builds against the packages, as the Qt consumer above.
    quorvel_build_test(package.gtk.cmake "${CMAKE_CURRENT_SOURCE_DIR}/gtk/consumer" "${QUORVEL_PACKAGE_CONSUMERS}/gtk"
        "${QUORVEL_PACKAGE_CONSUMERS}/gtk/consumer" "-DCMAKE_PREFIX_PATH=${QUORVEL_ALL_USR}"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS=
        -DCMAKE_MODULE_LINKER_FLAGS=)
    # quorvel-gtk.pc requires GLib's own pkg-config files, which the system has.
    quorvel_pkgconfig_test(package.gtk.pkgconfig "${QUORVEL_ALL_USR}" shared quorvel-packages-unpacked
        -DLIBDIR=${QUORVEL_PACKAGE_LIBDIR} -DMODULE=quorvel-gtk -DSYSTEM_PATH=ON
        "-DLIBRARIES=libquorvel-actiongroup.so.1\\;libquorvel-gtk.so.1"
        -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/gtk/consumer/main.cpp)
    set_tests_properties(package.gtk.cmake package.gtk.pkgconfig PROPERTIES
        FIXTURES_REQUIRED quorvel-packages-unpacked LABELS gtk)
    # The unpacked packages stand in for /usr/lib here too: libquorvel-gtk.so.1's own dependency on
    # libquorvel-actiongroup.so.1 is found through the folder the test names.
    set_tests_properties(package.gtk.cmake PROPERTIES ENVIRONMENT
        "LD_LIBRARY_PATH=${QUORVEL_ALL_USR}/${QUORVEL_PACKAGE_LIBDIR}")
endif()

# The packaged pages against the packaged programs.
quorvel_manpage_test(package.man.quorvel-check "${QUORVEL_ALL_USR}/share/man/man1/quorvel-check.1${QUORVEL_MAN_SUFFIX}"
    "-DPROGRAM=${QUORVEL_ALL_USR}/bin/quorvel-check")
quorvel_manpage_test(package.man.ondrik-demo "${QUORVEL_ALL_USR}/share/man/man1/ondrik-demo.1${QUORVEL_MAN_SUFFIX}"
    "-DSAMPLE=/usr/${QUORVEL_SAMPLE_DIR}/menus.txt")
set_tests_properties(package.man.quorvel-check package.man.ondrik-demo PROPERTIES
    FIXTURES_REQUIRED quorvel-packages-unpacked)

find_program(QUORVEL_LINTIAN lintian)
if(QUORVEL_LINTIAN)
    add_test(NAME package.lintian
        COMMAND "${CMAKE_COMMAND}" -DLINTIAN=${QUORVEL_LINTIAN} -DDEBS_DIR=${QUORVEL_DEBS}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/lintian.cmake")
    set_tests_properties(package.lintian PROPERTIES FIXTURES_REQUIRED quorvel-packages TIMEOUT 600)
else()
    message(STATUS "lintian not found: the lintian check of the packages is skipped")
    quorvel_skipped_test(package.lintian "lintian not found")
endif()
