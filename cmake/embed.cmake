# Embeds files into executables with the assembler's .incbin: no generator step,
# no copy of the data in the build tree.

set(ZEMBLO_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "where the Noto faces are")

# zemblo_fonts(target [ICON_TARGET t ICONS png...]): the three faces, and the
# window's icon as PNG pictures of growing size (made by the custom target t);
# without ICONS the program carries no icon of its own (Windows takes the
# executable's icon resource instead).
function(zemblo_fonts target)
  cmake_parse_arguments(A "" "ICON_TARGET" "ICONS" ${ARGN})
  set(FONT0 "${ZEMBLO_FONT_DIR}/NotoSans-Regular.ttf")
  set(FONT1 "${ZEMBLO_FONT_DIR}/NotoSans-Bold.ttf")
  set(FONT2 "${ZEMBLO_FONT_DIR}/NotoSansMono-Regular.ttf")
  set(ICON_ASM "")
  set(ICON_CASES "")
  set(i 0)
  foreach(png ${A_ICONS})
    string(APPEND ICON_ASM "        \".balign 16\\n\"\n"
      "        \".global zemblo_icon${i}_start\\nzemblo_icon${i}_start:\\n.incbin \\\"${png}\\\"\\n\"\n"
      "        \".global zemblo_icon${i}_end\\nzemblo_icon${i}_end:\\n\"\n")
    string(APPEND ICON_CASES
      "    case ${i}: { extern const char zemblo_icon${i}_start[], zemblo_icon${i}_end[];\n"
      "      *n = (size_t)(zemblo_icon${i}_end - zemblo_icon${i}_start); return zemblo_icon${i}_start; }\n")
    math(EXPR i "${i} + 1")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_fonts.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${FONT0};${FONT1};${FONT2};${A_ICONS}")
  if(A_ICON_TARGET)
    add_dependencies(${target} ${A_ICON_TARGET})
  endif()
endfunction()

function(zemblo_embed_data target manifest catalog version commit all)
  string(MAKE_C_IDENTIFIER "${target}" PREFIX)
  set(WINDOW_CLASS "${ARGV6}")
  set(MANIFEST "${manifest}")
  set(CATALOG "${catalog}")
  set(VERSION "${version}")
  set(COMMIT "${commit}")
  set(ALL "${all}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_data.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${manifest};${catalog}")
endfunction()
