# Embeds files into executables with the assembler's .incbin: no generator step,
# no copy of the data in the build tree.

set(ZEMBLO_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "where the Noto faces are")

function(zemblo_fonts target)
  set(FONT0 "${ZEMBLO_FONT_DIR}/NotoSans-Regular.ttf")
  set(FONT1 "${ZEMBLO_FONT_DIR}/NotoSans-Bold.ttf")
  set(FONT2 "${ZEMBLO_FONT_DIR}/NotoSansMono-Regular.ttf")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_fonts.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${FONT0};${FONT1};${FONT2}")
endfunction()

function(zemblo_embed_data target manifest catalog version commit all)
  string(MAKE_C_IDENTIFIER "${target}" PREFIX)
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
