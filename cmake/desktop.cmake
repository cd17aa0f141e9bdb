# What a Linux desktop needs of one installer, and where `cmake --install` puts
# it (under the install prefix, /usr in the Debian package):
#   bin/NAME                                         the program
#   share/applications/ID.desktop                    its desktop entry
#   share/metainfo/ID.metainfo.xml                   its AppStream description
#   share/icons/hicolor/SxS/apps/ID.png              the icon, S = 16 ... 512
#   share/icons/hicolor/scalable/apps/ID.svg         the icon as drawn (res/icon.svg)
#   share/man/man1/NAME.1.gz                         its manual page
#   share/doc/NAME/copyright, changelog.gz           what Debian packages carry
# NAME and ID are the installer's identity (cmake/identity.cmake), so the files of
# two installers never clash. The texts come from res/linux/*.in.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/identity.cmake)

set(ZEMBLO_MAINTAINER "" CACHE STRING
  "the package's maintainer, \"Name <address>\"; empty: the manifest's owner on the code host")

function(zemblo_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zemblo_desktop_files(TARGET target ICON_DIR dir): the files above for the
# installer target (made by zemblo_installer), with the icon's PNGs from dir
# (cmake/icon.cmake), and their install rules. Sets ZEMBLO_PACKAGE_NAME,
# ZEMBLO_PACKAGE_VERSION (Debian's form), ZEMBLO_PACKAGE_SUMMARY,
# ZEMBLO_PACKAGE_DESCRIPTION, ZEMBLO_PACKAGE_HOMEPAGE and ZEMBLO_PACKAGE_MAINTAINER
# in the caller's scope for the package (cmake/package.cmake).
function(zemblo_desktop_files)
  cmake_parse_arguments(A "" "TARGET;ICON_DIR" "" ${ARGN})
  foreach(p NAME ID MANIFEST VERSION ALL)
    get_target_property(${p} ${A_TARGET} ZEMBLO_${p})
  endforeach()
  set(manifest "${MANIFEST}")
  zemblo_manifest_text("${manifest}" repo repo)
  zemblo_manifest_text("${manifest}" title title)
  set(OWNER "")
  if(repo MATCHES "/")
    string(FIND "${repo}" "/" slash)
    string(SUBSTRING "${repo}" 0 ${slash} OWNER)
  endif()
  if(ALL STREQUAL "true")
    set(DESKTOP_NAME "Zemblo launcher")
    set(SUMMARY "Build a game of the zemblo projects from its source with your own game files")
    set(description "The zemblo launcher opens on a list of zemblo projects, each of which rebuilds an old game as a native program from the player's own copy of the game's files. Pick one, and it finds your copy of the game's files, downloads the project's source code, builds it with the project's own setup script, and offers a Play button when the build is done.")
    set(HOMEPAGE "https://github.com/${OWNER}")
  else()
    set(DESKTOP_NAME "${title}")
    if(DESKTOP_NAME STREQUAL "")
      set(DESKTOP_NAME "zemblo installer")
    endif()
    set(SUMMARY "Build ${DESKTOP_NAME} from its source with your own game files")
    set(description "This installer rebuilds ${DESKTOP_NAME} as a native program from your own copy of the game's files. It finds your copy of the game's files (the installed game folder, or the setup archive it came in), downloads the zemblo project's source code, builds it with the project's own setup script, and offers a Play button when the build is done.")
    set(HOMEPAGE "https://github.com/${repo}")
  endif()
  if(OWNER STREQUAL "")
    set(OWNER "zemblo")
  endif()
  zemblo_xml_escape("${DESKTOP_NAME}" XML_TITLE)
  zemblo_xml_escape("${SUMMARY}" XML_SUMMARY)
  zemblo_xml_escape("${description}" XML_DESCRIPTION)
  zemblo_debian_version("${VERSION}" RELEASE)
  string(TIMESTAMP DATE "%Y-%m-%d" UTC)  # SOURCE_DATE_EPOCH when set
  string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(MAINTAINER "${ZEMBLO_MAINTAINER}")
  if(MAINTAINER STREQUAL "")
    set(MAINTAINER "${OWNER} <${OWNER}@users.noreply.github.com>")
  endif()

  set(dir ${CMAKE_BINARY_DIR}/desktop)
  set(entry ${dir}/${ID}.desktop)
  set(metainfo ${dir}/${ID}.metainfo.xml)
  set(res ${CMAKE_SOURCE_DIR}/res/linux)
  configure_file(${res}/entry.desktop.in ${entry} @ONLY)
  configure_file(${res}/metainfo.xml.in ${metainfo} @ONLY)
  configure_file(${res}/changelog.in ${dir}/changelog @ONLY)
  configure_file(${res}/copyright.in ${dir}/copyright @ONLY)
  string(TOUPPER "${NAME}" MAN_NAME)
  string(REPLACE "-" "\\-" MAN_SUMMARY "${SUMMARY}")
  string(REPLACE "-" "\\-" MAN_DESCRIPTION "${description}")
  configure_file(${res}/manpage.1.in ${dir}/${NAME}.1 @ONLY)
  foreach(font fonts-noto-core fonts-noto-mono)
    set(text /usr/share/doc/${font}/copyright)
    if(EXISTS ${text})
      file(READ ${text} body)
      file(APPEND ${dir}/copyright "----- ${font}\n\n${body}\n")
    endif()
  endforeach()
  # Debian wants these compressed to the utmost, without a time stamp.
  foreach(f changelog ${NAME}.1)
    add_custom_command(OUTPUT ${dir}/${f}.gz
      COMMAND gzip -9nkf ${dir}/${f}
      DEPENDS ${dir}/${f}
      VERBATIM)
  endforeach()
  add_custom_target(${A_TARGET}_desktop_files ALL DEPENDS ${dir}/changelog.gz ${dir}/${NAME}.1.gz)

  set(bindir ${CMAKE_INSTALL_BINDIR})
  set(share ${CMAKE_INSTALL_DATAROOTDIR})
  install(PROGRAMS $<TARGET_FILE:${A_TARGET}> DESTINATION ${bindir} RENAME ${NAME})
  # As install(TARGETS) does under --strip (the program is renamed, so it is
  # installed as a file).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bindir}/${NAME}\")
  endif()")
  install(FILES ${entry} DESTINATION ${share}/applications)
  install(FILES ${metainfo} DESTINATION ${share}/metainfo)
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${A_ICON_DIR}/icon-${size}.png
      DESTINATION ${share}/icons/hicolor/${size}x${size}/apps RENAME ${ID}.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/res/icon.svg
    DESTINATION ${share}/icons/hicolor/scalable/apps RENAME ${ID}.svg)
  install(FILES ${dir}/${NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${dir}/copyright ${dir}/changelog.gz DESTINATION ${share}/doc/${NAME})

  set(ZEMBLO_PACKAGE_NAME "${NAME}" PARENT_SCOPE)
  set(ZEMBLO_PACKAGE_VERSION "${RELEASE}" PARENT_SCOPE)
  set(ZEMBLO_PACKAGE_SUMMARY "${SUMMARY}" PARENT_SCOPE)
  set(ZEMBLO_PACKAGE_DESCRIPTION "${description}" PARENT_SCOPE)
  set(ZEMBLO_PACKAGE_HOMEPAGE "${HOMEPAGE}" PARENT_SCOPE)
  set(ZEMBLO_PACKAGE_MAINTAINER "${MAINTAINER}" PARENT_SCOPE)
endfunction()
