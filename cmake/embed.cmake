# Embeds files into executables with the assembler's .incbin: no generator step,
# no copy of the data in the build tree.

set(ZEMBLO_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "where the Noto faces are")

# zemblo_fonts(target [ICON_TARGET t ICONS png...]): the three faces, the
# languages' faces (zemblo_language_faces below), and the
# window's icon as PNG pictures of growing size (made by the custom target t);
# without ICONS the program carries no icon of its own (Windows takes the
# executable's icon resource instead). The translation catalogs come with them
# (zemblo_catalogs, linked through the target).
# zemblo_incbin(prefix ASM CASES [TAGS tag...] FILES file...): for the files in
# order, sets ASM to the assembly that embeds file i between the symbols
# zemblo_<prefix>i_start and _end, and CASES to the "case i:" lines of a C switch
# that return its start and set *n to its size (and *tag to tag i, with TAGS).
function(zemblo_incbin prefix asm_var cases_var)
  cmake_parse_arguments(A "" "" "TAGS;FILES" ${ARGN})
  set(asm "")
  set(cases "")
  set(i 0)
  foreach(f ${A_FILES})
    set(s "zemblo_${prefix}${i}")
    string(APPEND asm "        \".balign 16\\n\"\n"
      "        \".global ${s}_start\\n${s}_start:\\n.incbin \\\"${f}\\\"\\n\"\n"
      "        \".global ${s}_end\\n${s}_end:\\n\"\n")
    string(APPEND cases "    case ${i}: { extern const char ${s}_start[], ${s}_end[];\n")
    if(A_TAGS)
      list(GET A_TAGS ${i} tag)
      string(APPEND cases "      *tag = \"${tag}\";\n")
    endif()
    string(APPEND cases "      *n = (size_t)(${s}_end - ${s}_start); return ${s}_start; }\n")
    math(EXPR i "${i} + 1")
  endforeach()
  set(${asm_var} "${asm}" PARENT_SCOPE)
  set(${cases_var} "${cases}" PARENT_SCOPE)
endfunction()

function(zemblo_fonts target)
  cmake_parse_arguments(A "" "ICON_TARGET" "ICONS" ${ARGN})
  set(FONT0 "${ZEMBLO_FONT_DIR}/NotoSans-Regular.ttf")
  set(FONT1 "${ZEMBLO_FONT_DIR}/NotoSans-Bold.ttf")
  set(FONT2 "${ZEMBLO_FONT_DIR}/NotoSansMono-Regular.ttf")
  zemblo_incbin(icon ICON_ASM ICON_CASES FILES ${A_ICONS})
  zemblo_language_faces(lang_faces)
  zemblo_incbin(lang LANG_ASM LANG_CASES FILES ${lang_faces})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_fonts.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}" ${lang_faces})
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS
    "${FONT0};${FONT1};${FONT2};${A_ICONS};${lang_faces}")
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

# The faces of the languages whose characters the three faces lack: Noto Sans
# CJK for Japanese, Korean, Simplified and Traditional Chinese (one face of the
# collection per region: their Han characters differ) and Noto Sans Arabic,
# each Regular and Bold, cut down with hb-subset to the characters that the
# region's catalogs under ZEMBLO_CATALOG_DIR translate to, plus digits and
# punctuation. In the order of embedded::languageFont.
set(ZEMBLO_CJK_FONT_DIR "/usr/share/fonts/opentype/noto" CACHE PATH "where Noto Sans CJK is")
set(ZEMBLO_CATALOG_DIR "${CMAKE_SOURCE_DIR}/po" CACHE PATH "the translations' catalogs")
find_program(ZEMBLO_HB_SUBSET hb-subset REQUIRED)

# zemblo_language_faces(VAR): makes the ten subsets in the build folder (custom
# commands) and sets VAR to their files, regular then bold of each region.
function(zemblo_language_faces var)
  file(GLOB catalogs CONFIGURE_DEPENDS "${ZEMBLO_CATALOG_DIR}/*.po")
  set(cjk "${ZEMBLO_CJK_FONT_DIR}/NotoSansCJK")
  set(arabic "${ZEMBLO_FONT_DIR}/NotoSansArabic")
  # region, font file without its style, face index, the catalogs' names, kept characters
  set(regions
    "jp,${cjk},0,^ja([_@].*)?$,cjk"
    "kr,${cjk},1,^ko([_@].*)?$,cjk"
    "sc,${cjk},2,^zh([_@](CN|SG|Hans).*)?$,cjk"
    "tc,${cjk},3,^zh[_@](TW|HK|MO|Hant).*$,cjk"
    "arabic,${arabic},0,^ar([_@].*)?$,arabic")
  set(out)
  foreach(r ${regions})
    string(REPLACE "," ";" r "${r}")
    list(GET r 0 name)
    list(GET r 1 font)
    list(GET r 2 index)
    list(GET r 3 pattern)
    list(GET r 4 keep)
    set(mine)
    foreach(po ${catalogs})
      get_filename_component(lang "${po}" NAME_WE)
      if(lang MATCHES "${pattern}")
        list(APPEND mine "${po}")
      endif()
    endforeach()
    set(keep_files "${CMAKE_SOURCE_DIR}/res/faces/kept.txt"
      "${CMAKE_SOURCE_DIR}/res/faces/kept-${keep}.txt")
    if(font MATCHES "CJK$")
      set(ext ttc)
      set(made otf)
    else()
      set(ext ttf)
      set(made ttf)
    endif()
    foreach(style Regular Bold)
      set(face "${CMAKE_CURRENT_BINARY_DIR}/faces/${name}-${style}.${made}")
      zemblo_subset_face("${face}" FONT "${font}-${style}.${ext}" INDEX ${index}
        CATALOGS ${mine} KEEP ${keep_files})
      list(APPEND out "${face}")
    endforeach()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# zemblo_subset_face(OUTPUT FONT file INDEX n CATALOGS po... KEEP txt...): a
# custom command that cuts face n of the font file down to the characters of
# the catalogs' translations and of the KEEP files (cmake/subset_face.cmake).
function(zemblo_subset_face output)
  cmake_parse_arguments(A "" "FONT;INDEX" "CATALOGS;KEEP" ${ARGN})
  string(JOIN "|" catalogs ${A_CATALOGS})
  string(JOIN "|" keep ${A_KEEP})
  get_filename_component(dir "${output}" DIRECTORY)
  get_filename_component(name "${output}" NAME)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} "-DHB_SUBSET=${ZEMBLO_HB_SUBSET}" "-DFONT=${A_FONT}"
      "-DINDEX=${A_INDEX}" "-DCATALOGS=${catalogs}" "-DKEEP=${keep}" "-DOUT=${output}"
      -P "${CMAKE_SOURCE_DIR}/cmake/subset_face.cmake"
    DEPENDS "${A_FONT}" ${A_CATALOGS} ${A_KEEP} "${CMAKE_SOURCE_DIR}/cmake/subset_face.cmake"
      "${CMAKE_SOURCE_DIR}/cmake/catalog_text.cmake"
    COMMENT "Cutting ${name} down to its catalogs' characters" VERBATIM)
endfunction()

# zemblo_fixture_faces(TARGET): faces cut down to the test catalogs' characters
# (tests/fixtures/catalogs/), as the build cuts the languages' faces to po/'s,
# for the test program TARGET (src/ui/language_faces_test.cpp), which finds
# them in ZEMBLO_FIXTURE_FACES.
function(zemblo_fixture_faces target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/fixture-faces)
  set(catalogs ${CMAKE_SOURCE_DIR}/tests/fixtures/catalogs)
  set(kept ${CMAKE_SOURCE_DIR}/res/faces/kept.txt)
  zemblo_subset_face(${dir}/jp.otf FONT ${ZEMBLO_CJK_FONT_DIR}/NotoSansCJK-Regular.ttc INDEX 0
    CATALOGS ${catalogs}/ja.po KEEP ${kept} ${CMAKE_SOURCE_DIR}/res/faces/kept-cjk.txt)
  zemblo_subset_face(${dir}/arabic.ttf FONT ${ZEMBLO_FONT_DIR}/NotoSansArabic-Regular.ttf INDEX 0
    CATALOGS ${catalogs}/ar.po KEEP ${kept} ${CMAKE_SOURCE_DIR}/res/faces/kept-arabic.txt)
  add_custom_target(${target}_fixture_faces DEPENDS ${dir}/jp.otf ${dir}/arabic.ttf)
  add_dependencies(${target} ${target}_fixture_faces)
  target_compile_definitions(${target} PRIVATE ZEMBLO_FIXTURE_FACES="${dir}")
endfunction()

# zemblo_catalogs(target): every translation catalog LL.po of ZEMBLO_CATALOG_DIR, compiled by
# msgfmt -c (which refuses a translation whose format arguments differ from
# its English text's) into LL.mo and embedded as it is; core/translate.cpp reads
# them in place. The same catalogs go into every installer, on every system.
function(zemblo_catalogs target)
  find_program(ZEMBLO_MSGFMT msgfmt REQUIRED)
  file(GLOB pos CONFIGURE_DEPENDS "${ZEMBLO_CATALOG_DIR}/*.po")
  list(SORT pos)
  set(mos "")
  set(tags "")
  foreach(po ${pos})
    get_filename_component(tag "${po}" NAME_WE)
    list(APPEND tags "${tag}")
    set(mo "${CMAKE_CURRENT_BINARY_DIR}/po/${tag}.mo")
    add_custom_command(OUTPUT "${mo}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/po"
      COMMAND ${ZEMBLO_MSGFMT} -c -o "${mo}" "${po}"
      DEPENDS "${po}" VERBATIM)
    list(APPEND mos "${mo}")
  endforeach()
  zemblo_incbin(mo CATALOG_ASM CATALOG_CASES TAGS ${tags} FILES ${mos})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.c")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embed_catalogs.c.in" "${out}" @ONLY)
  add_library(${target} STATIC "${out}" ${mos})
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${mos}")
  # The tags embedded, for the tests that check them ("de,fr").
  string(JOIN "," joined ${tags})
  set_property(GLOBAL PROPERTY ZEMBLO_PO_TAGS "${joined}")
endfunction()
