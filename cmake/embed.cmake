# Embeds files into executables with the assembler's .incbin: no generator step,
# no copy of the data in the build tree.

set(ZEMBLO_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "where the Noto faces are")

# zemblo_fonts(target [ICON_TARGET t ICONS png...]): the three faces, and the
# window's icon as PNG pictures of growing size (made by the custom target t);
# without ICONS the program carries no icon of its own (Windows takes the
# executable's icon resource instead). The translation catalogs come with them
# (zemblo_catalogs, linked through the target).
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
  zemblo_catalogs(${target}_catalogs)
  target_link_libraries(${target} PUBLIC ${target}_catalogs)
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

# zemblo_catalogs(target): every translation catalog po/LL.po, compiled by
# msgfmt -c (which refuses a translation whose format arguments differ from
# its English text's) into LL.mo and embedded as it is; core/translate.cpp reads
# them in place. The same catalogs go into every installer, on every system.
function(zemblo_catalogs target)
  find_program(ZEMBLO_MSGFMT msgfmt REQUIRED)
  file(GLOB pos CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/*.po")
  list(SORT pos)
  set(CATALOG_ASM "")
  set(CATALOG_CASES "")
  set(mos "")
  set(tags "")
  set(i 0)
  foreach(po ${pos})
    get_filename_component(tag "${po}" NAME_WE)
    list(APPEND tags "${tag}")
    set(mo "${CMAKE_CURRENT_BINARY_DIR}/po/${tag}.mo")
    add_custom_command(OUTPUT "${mo}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/po"
      COMMAND ${ZEMBLO_MSGFMT} -c -o "${mo}" "${po}"
      DEPENDS "${po}" VERBATIM)
    list(APPEND mos "${mo}")
    string(APPEND CATALOG_ASM "        \".balign 16\\n\"\n"
      "        \".global zemblo_mo${i}_start\\nzemblo_mo${i}_start:\\n.incbin \\\"${mo}\\\"\\n\"\n"
      "        \".global zemblo_mo${i}_end\\nzemblo_mo${i}_end:\\n\"\n")
    string(APPEND CATALOG_CASES
      "    case ${i}: { extern const char zemblo_mo${i}_start[], zemblo_mo${i}_end[];\n"
      "      *tag = \"${tag}\"; *n = (size_t)(zemblo_mo${i}_end - zemblo_mo${i}_start);\n"
      "      return zemblo_mo${i}_start; }\n")
    math(EXPR i "${i} + 1")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_catalogs.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}" ${mos})
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${mos}")
  # The tags embedded, for the tests that check them ("de,fr").
  string(JOIN "," joined ${tags})
  set_property(GLOBAL PROPERTY ZEMBLO_PO_TAGS "${joined}")
endfunction()
