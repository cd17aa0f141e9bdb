# Builds for 64-bit Windows 10 with MinGW-w64. On Linux it cross-compiles with
# Debian's MinGW-w64 (the posix thread model: the win32 one has no std::mutex or
# std::thread) and ctest and test discovery run the programs under Wine through
# win/wine-run; on Windows (an MSYS2 MinGW-w64 shell) it uses the shell's own
# compiler and the tests run directly. Programs are linked statically so that
# they run without MinGW's DLLs.
if(NOT CMAKE_HOST_WIN32)
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)

  set(ZEMBLO_MINGW_PREFIX x86_64-w64-mingw32)
  set(CMAKE_C_COMPILER ${ZEMBLO_MINGW_PREFIX}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${ZEMBLO_MINGW_PREFIX}-g++-posix)
  set(CMAKE_RC_COMPILER ${ZEMBLO_MINGW_PREFIX}-windres)
  set(CMAKE_AR ${ZEMBLO_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "archiver")
  set(CMAKE_RANLIB ${ZEMBLO_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

  set(CMAKE_FIND_ROOT_PATH /usr/${ZEMBLO_MINGW_PREFIX})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../win/wine-run)
endif()

# Windows 10 1809 API level: CreatePseudoConsole is declared only from there on.
add_compile_definitions(_WIN32_WINNT=0x0A00 NTDDI_VERSION=0x0A000006)
add_link_options(-static)
