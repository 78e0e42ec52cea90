# The README's pkg-config line for the Qt adapter, against a static and a shared install of this
# source tree (the install of this build and that of the other library type, see consumer.cmake).
if(TARGET quorvel_qt AND COMMAND quorvel_pkgconfig_test)
    foreach(type IN ITEMS static shared)
        # quorvel-qt.pc requires Qt's own pkg-config files, which the system has.
        quorvel_pkgconfig_test(consumer.qt.pkgconfig.${type} "${QUORVEL_${type}_PREFIX}" ${type}
            ${QUORVEL_${type}_INSTALLED} -DMODULE=quorvel-qt -DSYSTEM_PATH=ON
            "-DLIBRARIES=libquorvel-actiongroup.so.1\\;libquorvel-qt.so.1\\;libquorvel-qtcore.so.1"
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/qt/consumer/main.cpp)
        if(TEST consumer.qt.pkgconfig.${type})
            set_tests_properties(consumer.qt.pkgconfig.${type} PROPERTIES
                LABELS qt ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endforeach()
endif()
