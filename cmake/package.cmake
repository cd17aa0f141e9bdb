# The Debian package of the installer (CPack's DEB generator), made from the
# `cmake --install` tree under /usr by scripts/package-linux:
# dist/NAME_VERSION_amd64.deb, with Depends worked out by dpkg-shlibdeps from the
# libraries the program links. Needs the ZEMBLO_PACKAGE_* values that
# zemblo_desktop_files (cmake/desktop.cmake) sets.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${ZEMBLO_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${ZEMBLO_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZEMBLO_PACKAGE_SUMMARY}")
set(CPACK_PACKAGE_CONTACT "${ZEMBLO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")  # NAME_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_NAME "${ZEMBLO_PACKAGE_NAME}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${ZEMBLO_PACKAGE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEMBLO_PACKAGE_MAINTAINER}")
# Not "games": Debian keeps that section for programs under /usr/games, and this
# one (a tool that builds games) lives in bin/ like everything else it installs.
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZEMBLO_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a screen reader's bus runs (src/ui/atk_library_posix.h), so not
# among the libraries the program links, which dpkg-shlibdeps reads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libatk1.0-0, libatk-bridge2.0-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description under the summary (CPack puts the summary first), in
# lines of at most 79 characters.
set(lines "")
set(line "")
string(REPLACE " " ";" words "${ZEMBLO_PACKAGE_DESCRIPTION}")
foreach(word ${words})
  string(LENGTH "${line} ${word}" n)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(n GREATER 78)
    string(APPEND lines "${line}\n")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${lines}${line}")
include(CPack)
