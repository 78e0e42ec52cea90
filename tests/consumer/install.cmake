# Installs the build tree BUILD_DIR afresh into PREFIX (run with cmake -P), for the consumer tests.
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
        "${BINDIR}/ondrik-demo")
    if(NOT EXISTS "${PREFIX}/${expected}")
        message(FATAL_ERROR "the install lacks ${expected}")
    endif()
endforeach()
