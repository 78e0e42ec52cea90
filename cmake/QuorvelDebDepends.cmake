# CPack's project config file, read when cpack runs: for the .deb packages, each package's Depends
# completed with what dpkg-shlibdeps finds for its binaries, the libraries of this build included
# through their shlibs lines.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# Each package has its own summary; CPack would put the project's in front of every one.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)

if(NOT QUORVEL_DPKG_SHLIBDEPS)
    return()
endif()
set(quorvel_work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(REMOVE_RECURSE "${quorvel_work}")
file(WRITE "${quorvel_work}/debian/control" "")
file(WRITE "${quorvel_work}/debian/shlibs.local" "${QUORVEL_DEB_SHLIBS}")
foreach(quorvel_component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${quorvel_component}" quorvel_key)
    if(NOT QUORVEL_DEB_${quorvel_key}_BINARIES)
        continue()
    endif()
    list(TRANSFORM QUORVEL_DEB_${quorvel_key}_BINARIES PREPEND "-e" OUTPUT_VARIABLE quorvel_arguments)
    execute_process(COMMAND "${QUORVEL_DPKG_SHLIBDEPS}" -O ${quorvel_arguments}
        WORKING_DIRECTORY "${quorvel_work}"
        RESULT_VARIABLE quorvel_result OUTPUT_VARIABLE quorvel_output ERROR_VARIABLE quorvel_errors
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT quorvel_result EQUAL 0 OR NOT quorvel_output MATCHES "^shlibs:Depends=(.+)$")
        message(FATAL_ERROR "dpkg-shlibdeps failed for ${quorvel_component}:\n${quorvel_errors}")
    endif()
    # A package of this build that the package names itself keeps the form given there.
    string(REPLACE ", " ";" quorvel_depends "${CPACK_DEBIAN_${quorvel_key}_PACKAGE_DEPENDS}")
    string(REPLACE ", " ";" quorvel_found "${CMAKE_MATCH_1}")
    list(TRANSFORM quorvel_depends REPLACE " .*" "" OUTPUT_VARIABLE quorvel_named)
    foreach(quorvel_dependency IN LISTS quorvel_found)
        string(REGEX REPLACE " .*" "" quorvel_name "${quorvel_dependency}")
        if(NOT quorvel_name IN_LIST quorvel_named)
            list(APPEND quorvel_depends "${quorvel_dependency}")
        endif()
    endforeach()
    list(JOIN quorvel_depends ", " CPACK_DEBIAN_${quorvel_key}_PACKAGE_DEPENDS)
endforeach()
file(REMOVE_RECURSE "${quorvel_work}")
