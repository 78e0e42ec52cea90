# Makes the .deb of the build tree BUILD_DIR with cpack and unpacks it with dpkg-deb -x into
# WORK_DIR/root (run with cmake -P); checks its files, its control fields and that its programs
# run from where they were unpacked. DEPENDENCIES: whether dpkg-shlibdeps filled in Depends.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK_DIR}/out"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB packages "${WORK_DIR}/out/*.deb")
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G DEB made ${count} packages (status ${result}):\n${out}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -x "${packages}" "${WORK_DIR}/root" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x failed: ${result}")
endif()

set(root "${WORK_DIR}/root/usr")
foreach(expected IN ITEMS
        "include/quorvel/actionGroup/MemberCollection.h"
        "include/quorvel/utils/intToString.h"
        "${LIBDIR}/libquorvel-actiongroup.so"
        "${LIBDIR}/libquorvel-actiongroup.so.1"
        "${LIBDIR}/cmake/quorvel/quorvelConfig.cmake"
        "${LIBDIR}/cmake/quorvel/quorvelTargets.cmake"
        "${LIBDIR}/pkgconfig/quorvel.pc"
        "${BINDIR}/ondrik-demo"
        "${BINDIR}/quorvel-check")
    if(NOT EXISTS "${root}/${expected}")
        message(FATAL_ERROR "the .deb lacks /usr/${expected}")
    endif()
endforeach()

set(fields
    Package "^quorvel$"
    Version "^${VERSION}$"
    Maintainer "^.+ <.+@.+>$"
    Description "^Named members")
if(DEPENDENCIES)
    list(APPEND fields Depends "libstdc\\+\\+6 \\(>= [0-9.]+\\)")
endif()
while(fields)
    list(POP_FRONT fields field pattern)
    execute_process(COMMAND "${DPKG_DEB}" --field "${packages}" ${field}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "\n.*" "" value "${value}")
    if(NOT value MATCHES "${pattern}")
        message(FATAL_ERROR "the .deb's ${field} is '${value}', not like '${pattern}'")
    endif()
endwhile()

# The programs find the packaged library beside them, wherever the tree is.
execute_process(COMMAND "${root}/${BINDIR}/quorvel-check" --groups "${CMAKE_CURRENT_LIST_DIR}/../data/check/clean.txt"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out MATCHES "^GroupManager")
    message(FATAL_ERROR "the unpacked quorvel-check failed (${result}):\n${out}")
endif()
