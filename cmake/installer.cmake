# What the Linux build (CMakeLists.txt) and the Windows build (win/CMakeLists.txt)
# share: the lists of the program's own sources, and installer executables.

include(${CMAKE_CURRENT_LIST_DIR}/identity.cmake)

# The program's own source folders under src/, lowest first: each may use the
# folders before it, never one after it (scripts/layout-check holds the same order).
set(ZEMBLO_SRC_FOLDERS core find net app build ui window)
set(ZEMBLO_SRC_DIRS ${ZEMBLO_SRC_FOLDERS})
list(TRANSFORM ZEMBLO_SRC_DIRS PREPEND ${CMAKE_SOURCE_DIR}/src/)

# zemblo_folder_targets(LIBRARY...): one static library per folder, zemblo_FOLDER,
# linking only the folder below it (and so everything below that); core links
# term and the LIBRARY arguments. ZEMBLO_PROGRAM lists them all, highest first:
# what main.cpp, the tests and the benchmarks link, each folder named, so that
# the embedded data linked after them comes after core/ on the link line.
function(zemblo_folder_targets)
  set(below term ${ARGN})
  set(all)
  foreach(f ${ZEMBLO_SRC_FOLDERS})
    zemblo_sources(sources ${CMAKE_SOURCE_DIR}/src/${f})
    add_library(zemblo_${f} STATIC ${sources})
    target_include_directories(zemblo_${f} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zemblo_${f} PUBLIC ${below})
    set(below zemblo_${f})
    list(PREPEND all zemblo_${f})
  endforeach()
  set(ZEMBLO_PROGRAM ${all} PARENT_SCOPE)
endfunction()

# zemblo_sources(VAR DIR...): the sources of DIR/*.cpp for this system: no tests,
# no main.cpp, and none of the other system's files (_posix.cpp or _windows.cpp).
function(zemblo_sources var)
  set(globs)
  foreach(d ${ARGN})
    list(APPEND globs ${d}/*.cpp)
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${globs})
  list(FILTER found EXCLUDE REGEX "_test\\.cpp$|/main\\.cpp$")
  if(WIN32)
    list(FILTER found EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER found EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# zemblo_installer(NAME [PORTABLE|NOT_PORTABLE] MANIFEST file CATALOG file VERSION v COMMIT c ALL a)
# makes one installer executable with its own embedded data, in the build
# folder itself. Its identity (cmake/identity.cmake) gives its window's class
# and, for the desktop files of cmake/desktop.cmake, the target's properties
# ZEMBLO_NAME and ZEMBLO_ID; ZEMBLO_MANIFEST, ZEMBLO_VERSION and ZEMBLO_ALL keep
# the arguments. On Windows it is a program of the Windows subsystem (no console
# window) carrying the application manifest, a version resource and the icon.
function(zemblo_installer name)
  cmake_parse_arguments(A "PORTABLE;NOT_PORTABLE" "MANIFEST;CATALOG;VERSION;COMMIT;ALL" "" ${ARGN})
  zemblo_identity(MANIFEST "${A_MANIFEST}" ALL "${A_ALL}" OUT_NAME id_name OUT_ID id)
  zemblo_embed_data(${name}_data "${A_MANIFEST}" "${A_CATALOG}" "${A_VERSION}" "${A_COMMIT}"
    "${A_ALL}" "${id_name}")
  add_executable(${name} ${CMAKE_SOURCE_DIR}/src/main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    ZEMBLO_NAME "${id_name}" ZEMBLO_ID "${id}" ZEMBLO_MANIFEST "${A_MANIFEST}"
    ZEMBLO_VERSION "${A_VERSION}" ZEMBLO_ALL "${A_ALL}")
  target_link_libraries(${name} PRIVATE ${ZEMBLO_PROGRAM} ${name}_data zemblo_fonts)
  # portable.txt beside it counts unless ZEMBLO_PORTABLE is off (PORTABLE: always,
  # NOT_PORTABLE: never).
  if(A_NOT_PORTABLE OR (NOT ZEMBLO_PORTABLE AND NOT A_PORTABLE))
    target_compile_definitions(${name} PRIVATE ZEMBLO_NO_PORTABLE)
  endif()
  if(NOT WIN32)
    # src/net/gnutls_idle_posix.cpp: kept from the library and seen by GnuTLS.
    target_link_options(${name} PRIVATE -Wl,--undefined=_gnutls_global_init_skip
      -Wl,--export-dynamic-symbol=_gnutls_global_init_skip)
  endif()
  if(WIN32)
    zemblo_windows_resources(${name} "${A_VERSION}")
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE TRUE)
    # windres reads the manifest the resource script names; ninja does not see it.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/win/zemblo-installer.rc PROPERTIES
      OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/win/zemblo-installer.manifest)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/win/zemblo-installer.rc)
  endif()
endfunction()

# The icon (drawn from res/icon.svg once per build, cmake/icon.cmake) and the
# version resource of an installer: the version text as the file's and the
# product's version, and its numbers (v1.2.3 gives 1,2,3,0; dev gives 0,0,0,0)
# as the fixed ones that Explorer sorts by.
function(zemblo_windows_resources name version)
  if(NOT TARGET zemblo_icon)
    include(${CMAKE_SOURCE_DIR}/cmake/icon.cmake)
    zemblo_icon(TARGET zemblo_icon OUTPUT_DIR ${CMAKE_BINARY_DIR}/icon ICO)
    set_property(GLOBAL PROPERTY ZEMBLO_ICO ${zemblo_icon_ICO})
  endif()
  get_property(RC_ICON GLOBAL PROPERTY ZEMBLO_ICO)
  string(REGEX MATCHALL "[0-9]+" numbers "${version}")
  list(APPEND numbers 0 0 0 0)
  list(SUBLIST numbers 0 4 numbers)
  string(JOIN "," RC_NUMBERS ${numbers})
  set(RC_VERSION "${version}")
  set(RC_NAME "${name}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.rc)
  configure_file(${CMAKE_SOURCE_DIR}/win/installer.rc.in ${out} @ONLY)
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS ${RC_ICON})
  add_dependencies(${name} zemblo_icon)
  target_sources(${name} PRIVATE ${out})
endfunction()
