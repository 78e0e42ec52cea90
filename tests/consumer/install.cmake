# Installs the build tree BUILD_DIR afresh into PREFIX (run with cmake -P), for the consumer tests;
# with SHARED given, also checks the library's files for that type (ON: .so with its symlinks).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
    set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_args}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(expected IN ITEMS
        "include/quorvel/actionGroup/MemberCollection.h"
        "include/quorvel/utils/VLog.h"
        "${LIBDIR}/cmake/quorvel/quorvelConfig.cmake"
        "${LIBDIR}/cmake/quorvel/quorvelConfigVersion.cmake"
        "${LIBDIR}/pkgconfig/quorvel.pc"
        "${BINDIR}/ondrik-demo")
    if(NOT EXISTS "${PREFIX}/${expected}")
        message(FATAL_ERROR "the install lacks ${expected}")
    endif()
endforeach()

if(NOT DEFINED SHARED)
    return()
endif()
set(library "${PREFIX}/${LIBDIR}/libquorvel-actiongroup")
if(SHARED)
    # The link name and the SONAME are symlinks, down to the one file of the full version.
    foreach(link IN ITEMS .so .so.1)
        if(NOT IS_SYMLINK "${library}${link}")
            message(FATAL_ERROR "libquorvel-actiongroup${link} is not a symlink")
        endif()
    endforeach()
    file(REAL_PATH "${library}.so" target)
    if(NOT target STREQUAL "${library}.so.1.0.0" OR IS_SYMLINK "${target}")
        message(FATAL_ERROR "libquorvel-actiongroup.so leads to ${target}, not to the file .so.1.0.0")
    endif()
    set(absent "${library}.a")
else()
    set(absent "${library}.so")
    if(NOT EXISTS "${library}.a")
        message(FATAL_ERROR "the static install lacks libquorvel-actiongroup.a")
    endif()
endif()
if(EXISTS "${absent}")
    message(FATAL_ERROR "the install holds ${absent} of the other library type")
endif()
