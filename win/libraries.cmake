# The libraries of the Windows build. Cross-compiling on Linux, every library the
# program links comes from the static MinGW-w64 prefix that scripts/windows-deps
# builds from Debian's sources (ZEMBLO_WINDOWS_PREFIX), read through its
# pkg-config files with --static, so that each library brings the libraries it
# needs itself; GoogleTest is built here from Debian's sources; nlohmann-json is
# header-only and used as Debian installs it. In an MSYS2 MinGW-w64 shell on
# Windows itself, the shell's own packages serve instead. None of them is
# compiled with the project's warning flags.

set(ZEMBLO_WINDOWS_PREFIX "" CACHE PATH "the static MinGW-w64 prefix of scripts/windows-deps")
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
find_package(PkgConfig REQUIRED)
pkg_check_modules(WIN_DEPS REQUIRED
  sdl2 cairo harfbuzz freetype2 libcurl libzip re2 libutf8proc)

# One target for all of them. SDL's own flags rename main() to SDL_main and link
# SDL2main, which would supply a main() of its own: the program says
# SDL_MAIN_HANDLED and calls SDL_SetMainReady instead (src/window.cpp). Whether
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
else()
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
endif()

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZEMBLO_OWN_OPTIONS}")
