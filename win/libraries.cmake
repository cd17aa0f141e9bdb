# The libraries the Windows units use, all built with the cross-compiler: Debian's
# GoogleTest sources, and utf8proc and RE2 from the Debian sources that
# scripts/windows-sources unpacks. nlohmann-json is header-only and is used as
# Debian installs it. None of them is compiled with the project's warning flags.
# On Windows itself, without those sources, the MSYS2 packages serve instead.

get_directory_property(ZEMBLO_OWN_OPTIONS COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")

set(ZEMBLO_OWN_SOURCES TRUE)
foreach(f utf8proc/utf8proc.c re2/re2/re2.cc re2/re2/unicode_groups.cc)
  if(NOT EXISTS ${ZEMBLO_WINDOWS_SOURCES}/${f})
    set(ZEMBLO_OWN_SOURCES FALSE)
  endif()
endforeach()

if(CMAKE_HOST_WIN32 AND NOT ZEMBLO_OWN_SOURCES)
  # On Windows itself: the MinGW-w64 shell's own packages (MSYS2).
  find_package(GTest REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(WIN_LIBS REQUIRED IMPORTED_TARGET GLOBAL libutf8proc re2)
  add_library(utf8proc ALIAS PkgConfig::WIN_LIBS)
  add_library(re2 ALIAS PkgConfig::WIN_LIBS)
  find_package(nlohmann_json 3 REQUIRED)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZEMBLO_OWN_OPTIONS}")
  return()
endif()
if(NOT ZEMBLO_OWN_SOURCES)
  message(FATAL_ERROR "${ZEMBLO_WINDOWS_SOURCES} lacks utf8proc or RE2: "
    "run scripts/windows-sources ${ZEMBLO_WINDOWS_SOURCES}")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# utf8proc.c includes its data tables itself.
add_library(utf8proc STATIC ${ZEMBLO_WINDOWS_SOURCES}/utf8proc/utf8proc.c)
target_include_directories(utf8proc SYSTEM PUBLIC ${ZEMBLO_WINDOWS_SOURCES}/utf8proc)
target_compile_definitions(utf8proc PUBLIC UTF8PROC_STATIC)

set(RE2_DIR ${ZEMBLO_WINDOWS_SOURCES}/re2)
set(RE2_UNITS bitstate compile dfa filtered_re2 mimics_pcre nfa onepass parse perl_groups
  prefilter prefilter_tree prog re2 regexp set simplify stringpiece tostring
  unicode_casefold unicode_groups)
list(TRANSFORM RE2_UNITS PREPEND ${RE2_DIR}/re2/)
list(TRANSFORM RE2_UNITS APPEND .cc)
add_library(re2 STATIC ${RE2_UNITS} ${RE2_DIR}/util/rune.cc ${RE2_DIR}/util/strutil.cc)
target_include_directories(re2 SYSTEM PUBLIC ${RE2_DIR})

# Only nlohmann's own folder: /usr/include itself holds the build machine's C headers.
set(HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${HEADER_ONLY})
file(CREATE_LINK /usr/include/nlohmann ${HEADER_ONLY}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${HEADER_ONLY})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZEMBLO_OWN_OPTIONS}")
