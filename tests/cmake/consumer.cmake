# Consumer projects: tests/consumer configured, built and run with this build's compiler and
# flags, once against a fresh install of this build tree, once through add_subdirectory; then the
# other library type (a second build of the library), pkg-config, a plugin linking the static
# library and the install commands on a machine without GoogleTest. The packages' own tests are in
# package.cmake.
set(QUORVEL_CONSUMER_DIR "${CMAKE_CURRENT_BINARY_DIR}/consumer")
set(QUORVEL_CONSUMER_PREFIX "${QUORVEL_CONSUMER_DIR}/prefix")

# quorvel_install_test(<name> <build folder> <prefix> <fixture> [<script arguments>...])
function(quorvel_install_test name buildDir prefix fixture)
    add_test(NAME ${name}
        COMMAND "${CMAKE_COMMAND}"
            -DBUILD_DIR=${buildDir}
            -DPREFIX=${prefix}
            -DCONFIG=$<CONFIG>
            -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
            -DBINDIR=${CMAKE_INSTALL_BINDIR}
            ${ARGN}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/install.cmake")
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${fixture})
endfunction()

quorvel_install_test(consumer.install "${PROJECT_BINARY_DIR}" "${QUORVEL_CONSUMER_PREFIX}" quorvel-installed
    -DSHARED=${BUILD_SHARED_LIBS})

set(QUORVEL_CONSUMER_OPTIONS
    "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
    "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}")

# quorvel_build_test(<name> <source folder> <binary folder> <test command> [<configure options>...])
function(quorvel_build_test name source binary command)
    add_test(NAME ${name}
        COMMAND "${CMAKE_CTEST_COMMAND}"
            --build-and-test "${source}" "${binary}"
            --build-generator "${CMAKE_GENERATOR}"
            --build-makeprogram "${CMAKE_MAKE_PROGRAM}"
            --build-config $<CONFIG>
            --build-options ${QUORVEL_CONSUMER_OPTIONS} ${ARGN}
            --test-command ${command})
endfunction()

# quorvel_consumer_test(<name> <mode> [<configure options>...]): consumer.<name>, tests/consumer
# in QUORVEL_CONSUMER_MODE <mode>.
function(quorvel_consumer_test name mode)
    set(binary "${QUORVEL_CONSUMER_DIR}/${name}")
    quorvel_build_test(consumer.${name} "${CMAKE_CURRENT_SOURCE_DIR}/consumer" "${binary}" "${binary}/consumer"
        -DQUORVEL_CONSUMER_MODE=${mode} ${ARGN})
endfunction()

quorvel_consumer_test(package package "-DCMAKE_PREFIX_PATH=${QUORVEL_CONSUMER_PREFIX}")
set_tests_properties(consumer.package PROPERTIES FIXTURES_REQUIRED quorvel-installed)

quorvel_consumer_test(subdirectory subdirectory "-DQUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# The other library type: the library and programs built again from this source tree, with the
# same compiler and flags, and installed into a prefix of their own.
if(BUILD_SHARED_LIBS)
    set(QUORVEL_OTHER_TYPE static)
    set(QUORVEL_OTHER_SHARED OFF)
else()
    set(QUORVEL_OTHER_TYPE shared)
    set(QUORVEL_OTHER_SHARED ON)
endif()
set(QUORVEL_OTHER_BUILD "${QUORVEL_CONSUMER_DIR}/build-${QUORVEL_OTHER_TYPE}")
set(QUORVEL_OTHER_PREFIX "${QUORVEL_CONSUMER_DIR}/prefix-${QUORVEL_OTHER_TYPE}")
quorvel_build_test(consumer.${QUORVEL_OTHER_TYPE}.build "${PROJECT_SOURCE_DIR}" "${QUORVEL_OTHER_BUILD}"
    "${CMAKE_COMMAND};-E;true"
    -DBUILD_SHARED_LIBS=${QUORVEL_OTHER_SHARED} -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_DOCS=OFF
    -DQUORVEL_WERROR=${QUORVEL_WERROR})
set_tests_properties(consumer.${QUORVEL_OTHER_TYPE}.build PROPERTIES
    FIXTURES_SETUP quorvel-${QUORVEL_OTHER_TYPE}-built TIMEOUT 600)
quorvel_install_test(consumer.${QUORVEL_OTHER_TYPE}.install "${QUORVEL_OTHER_BUILD}" "${QUORVEL_OTHER_PREFIX}"
    quorvel-${QUORVEL_OTHER_TYPE}-installed -DSHARED=${QUORVEL_OTHER_SHARED})
set_tests_properties(consumer.${QUORVEL_OTHER_TYPE}.install PROPERTIES
    FIXTURES_REQUIRED quorvel-${QUORVEL_OTHER_TYPE}-built)

quorvel_consumer_test(package.${QUORVEL_OTHER_TYPE} package "-DCMAKE_PREFIX_PATH=${QUORVEL_OTHER_PREFIX}")
set_tests_properties(consumer.package.${QUORVEL_OTHER_TYPE} PROPERTIES
    FIXTURES_REQUIRED quorvel-${QUORVEL_OTHER_TYPE}-installed)

# Each library type's prefix, build folder and fixture, whichever build made it.
if(BUILD_SHARED_LIBS)
    set(QUORVEL_TYPE shared)
else()
    set(QUORVEL_TYPE static)
endif()
set(QUORVEL_${QUORVEL_TYPE}_PREFIX "${QUORVEL_CONSUMER_PREFIX}")
set(QUORVEL_${QUORVEL_TYPE}_BUILD "${PROJECT_BINARY_DIR}")
set(QUORVEL_${QUORVEL_TYPE}_INSTALLED quorvel-installed)
set(QUORVEL_${QUORVEL_OTHER_TYPE}_PREFIX "${QUORVEL_OTHER_PREFIX}")
set(QUORVEL_${QUORVEL_OTHER_TYPE}_BUILD "${QUORVEL_OTHER_BUILD}")
set(QUORVEL_${QUORVEL_OTHER_TYPE}_INSTALLED quorvel-${QUORVEL_OTHER_TYPE}-installed)

# A plugin of the consumer's own links the static library, which is position-independent for it.
set(QUORVEL_PLUGIN_BINARY "${QUORVEL_CONSUMER_DIR}/plugin")
quorvel_build_test(consumer.plugin "${CMAKE_CURRENT_SOURCE_DIR}/consumer/plugin" "${QUORVEL_PLUGIN_BINARY}"
    "${QUORVEL_PLUGIN_BINARY}/host;${QUORVEL_PLUGIN_BINARY}/${CMAKE_SHARED_MODULE_PREFIX}switchboard${CMAKE_SHARED_MODULE_SUFFIX}"
    "-DCMAKE_PREFIX_PATH=${QUORVEL_static_PREFIX}")
set_tests_properties(consumer.plugin PROPERTIES FIXTURES_REQUIRED ${QUORVEL_static_INSTALLED})

# quorvel_skipped_test(<name> <reason>): a test reported as skipped, for a tool that is missing.
function(quorvel_skipped_test name reason)
    add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${reason}: ${name} skipped")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${reason}")
endfunction()

# pkg-config: a program built with its flags alone, against the tree PREFIX.
find_program(QUORVEL_PKG_CONFIG pkg-config)
if(NOT QUORVEL_PKG_CONFIG)
    message(STATUS "pkg-config not found: the pkg-config consumer tests are skipped")
endif()
# quorvel_pkgconfig_test(<name> <tree> <library type> <fixture> [-D<script variable>=<value>...])
function(quorvel_pkgconfig_test name prefix type fixture)
    if(NOT QUORVEL_PKG_CONFIG)
        quorvel_skipped_test(${name} "pkg-config not found")
        return()
    endif()
    set(shared OFF)
    if(type STREQUAL "shared")
        set(shared ON)
    endif()
    add_test(NAME ${name}
        COMMAND "${CMAKE_COMMAND}"
            -DPKG_CONFIG=${QUORVEL_PKG_CONFIG}
            -DPREFIX=${prefix}
            -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
            -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
            -DVERSION=${PROJECT_VERSION}
            -DCOMPILER=${CMAKE_CXX_COMPILER}
            "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
            "-DLINK_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer/linked.cpp
            -DWORK_DIR=${QUORVEL_CONSUMER_DIR}/${name}
            -DSHARED=${shared}
            ${ARGN}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/pkgconfig.cmake")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture})
endfunction()
foreach(type IN ITEMS static shared)
    quorvel_pkgconfig_test(consumer.pkgconfig.${type} "${QUORVEL_${type}_PREFIX}" ${type} ${QUORVEL_${type}_INSTALLED})
endforeach()

# The README's install commands where GoogleTest is hidden: the install preset configures, and
# configuring with the tests on fails with the message that names the way out.
add_test(NAME consumer.install_without_gtest
    COMMAND "${CMAKE_COMMAND}"
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DWORK_DIR=${QUORVEL_CONSUMER_DIR}/without-gtest
        -DCOMPILER=${CMAKE_CXX_COMPILER}
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/withoutGTest.cmake")

# Optional components installed with quorvel_install_component, as a user's find_package sees them.
add_test(NAME consumer.components
    COMMAND "${CMAKE_COMMAND}"
        -DQUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DWORK_DIR=${QUORVEL_CONSUMER_DIR}/components
        -DGENERATOR=${CMAKE_GENERATOR}
        -DCOMPILER=${CMAKE_CXX_COMPILER}
        "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
        -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
        -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/component.cmake")

# quorvel_check_action_files in a consumer's build, once from the installed package and once under
# add_subdirectory: a planted typo fails the build with the gnu message, and mended it passes; and
# the catalogues MESSAGES writes.
foreach(mode IN ITEMS package subdirectory)
    set(work "${QUORVEL_CONSUMER_DIR}/check-${mode}")
    set(options "-DQUORVEL_CONSUMER_MODE=${mode}" ${QUORVEL_CONSUMER_OPTIONS})
    if(mode STREQUAL "package")
        list(APPEND options "-DCMAKE_PREFIX_PATH=${QUORVEL_CONSUMER_PREFIX}")
    else()
        list(APPEND options "-DQUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
    foreach(step IN ITEMS typo mended)
        add_test(NAME consumer.check.${mode}.${step}
            COMMAND "${CMAKE_COMMAND}" -DSTEP=${step} -DWORK_DIR=${work} -DGENERATOR=${CMAKE_GENERATOR}
                "-DOPTIONS=${options}" -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/checkFunction.cmake")
    endforeach()
    set_tests_properties(consumer.check.${mode}.typo PROPERTIES FIXTURES_SETUP quorvel-check-${mode}-typo TIMEOUT 600)
    set_tests_properties(consumer.check.${mode}.mended PROPERTIES FIXTURES_REQUIRED quorvel-check-${mode}-typo TIMEOUT 600)
    # MESSAGES: the catalogues are written, and written again when a file changes.
    add_test(NAME consumer.check.${mode}.messages
        COMMAND "${CMAKE_COMMAND}" -DWORK_DIR=${QUORVEL_CONSUMER_DIR}/messages-${mode} -DGENERATOR=${CMAKE_GENERATOR}
            "-DOPTIONS=${options}" -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/checkMessages.cmake")
    set_tests_properties(consumer.check.${mode}.messages PROPERTIES TIMEOUT 600)
    if(mode STREQUAL "package")
        set_tests_properties(consumer.check.${mode}.typo consumer.check.${mode}.messages
                             PROPERTIES FIXTURES_REQUIRED quorvel-installed)
    endif()
endforeach()

# quorvel_check_action_files under Ninja and Unix Makefiles, from the installed package and under
# add_subdirectory: on a main window's form as applications have it (with CMAKE_AUTOMOC on), and on
# the GTK example's GtkBuilder menus.
find_program(QUORVEL_MAKE NAMES make gmake)
find_program(QUORVEL_NINJA NAMES ninja ninja-build)
foreach(generator IN ITEMS Ninja "Unix Makefiles")
    if(generator STREQUAL "Ninja")
        set(tag ninja)
        set(makeProgram "${QUORVEL_NINJA}")
    else()
        set(tag make)
        set(makeProgram "${QUORVEL_MAKE}")
    endif()
    foreach(project IN ITEMS Window Gtk)
        string(TOLOWER "${project}" lower)
        foreach(mode IN ITEMS package subdirectory)
            set(name consumer.check.${lower}.${mode}.${tag})
            if(NOT makeProgram)
                quorvel_skipped_test(${name} "${generator}'s build program not found")
                continue()
            endif()
            set(options "-DQUORVEL_CONSUMER_MODE=${mode}" "-DCMAKE_MAKE_PROGRAM=${makeProgram}"
                        ${QUORVEL_CONSUMER_OPTIONS})
            if(mode STREQUAL "package")
                list(APPEND options "-DCMAKE_PREFIX_PATH=${QUORVEL_CONSUMER_PREFIX}")
            else()
                list(APPEND options "-DQUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
            endif()
            add_test(NAME ${name}
                COMMAND "${CMAKE_COMMAND}" "-DWORK_DIR=${QUORVEL_CONSUMER_DIR}/check-${lower}-${mode}-${tag}"
                    "-DGENERATOR=${generator}" "-DOPTIONS=${options}"
                    "-DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/examples/gtk-modes"
                    -P "${CMAKE_CURRENT_SOURCE_DIR}/consumer/check${project}.cmake")
            set_tests_properties(${name} PROPERTIES TIMEOUT 900)
            if(mode STREQUAL "package")
                set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED quorvel-installed)
            endif()
        endforeach()
    endforeach()
endforeach()
