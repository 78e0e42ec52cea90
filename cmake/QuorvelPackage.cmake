# CPack: a .tar.gz always, a .deb where dpkg is there; both hold whatever the install rules install.
set(QUORVEL_PACKAGE_MAINTAINER "quorvel maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the .deb")

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR quorvel)
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A C++17 template library that keeps named members in numbered collections and relates them in "
    "groups, with its action-file reader and log stream: the library, headers, CMake package and "
    "pkg-config file, the demonstration ondrik-demo and the action-file checker quorvel-check.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR TGZ)

find_program(QUORVEL_DPKG dpkg)
if(QUORVEL_DPKG)
    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_PACKAGE_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
    # The dependencies are those of the packaged binaries, as dpkg-shlibdeps reads them.
    find_program(QUORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(QUORVEL_DPKG_SHLIBDEPS)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    else()
        message(STATUS "dpkg-shlibdeps not found (Debian's dpkg-dev): the .deb lists no dependencies")
    endif()
else()
    message(STATUS "dpkg not found: cpack makes the .tar.gz only")
endif()

include(CPack)
