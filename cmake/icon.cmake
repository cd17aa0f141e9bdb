# The program's icon, drawn at build time from res/icon.svg with rsvg-convert
# (librsvg2-bin) and, for Windows, packed into an icon file with icotool (icoutils).
#
# zemblo_icon(TARGET <name> OUTPUT_DIR <dir> [ICO])
#   Adds the custom target <name>, which makes
#     <dir>/icon-<N>.png           N = 16, 24, 32, 48, 64, 128, 256, 512
#   and with ICO also
#     <dir>/zemblo-installer.ico   16, 24, 32, 48, 64, 128 and 256 pixels
#                                  (256 stored as PNG, the others as bitmaps)
#   and sets <name>_ICO to the .ico's path and <name>_PNGS to the PNGs' paths.
#   A resource script that names the .ico needs it made first, e.g.
#     add_dependencies(program <name>)
#     set_source_files_properties(program.rc PROPERTIES OBJECT_DEPENDS ${<name>_ICO})

set(ZEMBLO_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/../res/icon.svg)

function(zemblo_icon)
  cmake_parse_arguments(A "ICO" "TARGET;OUTPUT_DIR" "" ${ARGN})
  if(NOT A_TARGET OR NOT A_OUTPUT_DIR)
    message(FATAL_ERROR "zemblo_icon: TARGET and OUTPUT_DIR are needed")
  endif()
  # Programs of the build machine, also when cross-compiling.
  find_program(ZEMBLO_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  get_filename_component(svg ${ZEMBLO_ICON_SVG} ABSOLUTE)

  set(pngs "")
  foreach(size 16 24 32 48 64 128 256 512)
    set(png ${A_OUTPUT_DIR}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${A_OUTPUT_DIR}
      COMMAND ${ZEMBLO_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
    if(size LESS 256)
      list(APPEND ico_bitmaps ${png})
    endif()
  endforeach()

  if(NOT A_ICO)
    add_custom_target(${A_TARGET} DEPENDS ${pngs})
    set(${A_TARGET}_PNGS ${pngs} PARENT_SCOPE)
    return()
  endif()
  find_program(ZEMBLO_ICOTOOL icotool NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(ico ${A_OUTPUT_DIR}/zemblo-installer.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${ZEMBLO_ICOTOOL} --create --output=${ico} ${ico_bitmaps}
      --raw=${A_OUTPUT_DIR}/icon-256.png
    DEPENDS ${pngs}
    COMMENT "Packing zemblo-installer.ico"
    VERBATIM)
  add_custom_target(${A_TARGET} DEPENDS ${ico} ${pngs})

  set(${A_TARGET}_ICO ${ico} PARENT_SCOPE)
  set(${A_TARGET}_PNGS ${pngs} PARENT_SCOPE)
endfunction()
