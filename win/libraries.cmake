# The libraries of the Windows build. Cross-compiling on Linux, SDL2, cairo,
# HarfBuzz, FreeType, libcurl, libzip, libdeflate and FriBidi (with what they need:
# pixman, libpng, zlib) come from the static MinGW-w64 prefix that scripts/windows-deps builds
# from Debian's sources (ZEMBLO_WINDOWS_PREFIX), read through its pkg-config
# files with --static, so that each library brings the libraries it needs
# itself; utf8proc, RE2 and GoogleTest are compiled here from Debian's sources
# (scripts/windows-sources unpacks the first two into ZEMBLO_WINDOWS_SOURCES);
# nlohmann-json is header-only and used as Debian installs it. In an MSYS2
# MinGW-w64 shell on Windows itself, the shell's own packages serve for all of
# them. None of them is compiled with the project's warning flags.

set(ZEMBLO_WINDOWS_PREFIX "" CACHE PATH "the static MinGW-w64 prefix of scripts/windows-deps")
set(ZEMBLO_WINDOWS_SOURCES "${CMAKE_SOURCE_DIR}/build-windows-src" CACHE PATH
  "Debian's utf8proc and RE2 sources, as scripts/windows-sources unpacks them")
# Static libraries only: never an import library (.dll.a) of a DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

get_directory_property(ZEMBLO_OWN_OPTIONS COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")

if(ZEMBLO_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZEMBLO_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
elseif(NOT CMAKE_HOST_WIN32)
  message(FATAL_ERROR "ZEMBLO_WINDOWS_PREFIX is not set: scripts/build-windows and "
    "scripts/test-windows set it to the prefix that scripts/windows-deps builds")
endif()
set(WIN_MODULES sdl2 cairo harfbuzz freetype2 libcurl libzip libdeflate fribidi)
if(CMAKE_HOST_WIN32)
  list(APPEND WIN_MODULES re2 libutf8proc)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(WIN_DEPS REQUIRED ${WIN_MODULES})

# One target for all of them. SDL's own flags rename main() to SDL_main and link
# SDL2main, which would supply a main() of its own: the program says
# SDL_MAIN_HANDLED and calls SDL_SetMainReady instead (src/window/window.cpp). Whether
# the program is one of the Windows subsystem is the executable's choice.
set(flags ${WIN_DEPS_STATIC_CFLAGS_OTHER})
list(FILTER flags EXCLUDE REGEX "^-Dmain=SDL_main$")
set(libs ${WIN_DEPS_STATIC_LDFLAGS})
list(FILTER libs EXCLUDE REGEX "^-lSDL2main$|^-mwindows$")
add_library(windows_libraries INTERFACE)
target_include_directories(windows_libraries SYSTEM INTERFACE ${WIN_DEPS_STATIC_INCLUDE_DIRS})
target_compile_options(windows_libraries INTERFACE ${flags})
target_link_libraries(windows_libraries INTERFACE ${libs})

if(CMAKE_HOST_WIN32)
  find_package(GTest REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZEMBLO_OWN_OPTIONS}")
  return()
endif()

foreach(f utf8proc/utf8proc.c re2/re2/re2.cc re2/re2/unicode_groups.cc)
  if(NOT EXISTS ${ZEMBLO_WINDOWS_SOURCES}/${f})
    message(FATAL_ERROR "${ZEMBLO_WINDOWS_SOURCES} lacks utf8proc or RE2: "
      "run scripts/windows-sources ${ZEMBLO_WINDOWS_SOURCES}")
  endif()
endforeach()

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
target_link_libraries(windows_libraries INTERFACE re2 utf8proc)

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Only nlohmann's own folder: /usr/include itself holds the build machine's C headers.
set(HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${HEADER_ONLY})
file(CREATE_LINK /usr/include/nlohmann ${HEADER_ONLY}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${HEADER_ONLY})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZEMBLO_OWN_OPTIONS}")
