# The identity of one installer build on Linux desktops: every build serves one
# game (or, with ALL "true", the catalog), so two of them must install side by
# side without sharing a name.
#
# zemblo_identity(MANIFEST file ALL a OUT_NAME var OUT_ID var)
#   NAME  the package's and the installed program's name, also the window's class:
#         "zemblo-installer-" + the repository name of the manifest's "repo"
#         (its last element), lower-cased, every character Debian does not allow
#         in a package name made "-"; the all-games build is "zemblo-launcher".
#   ID    the desktop entry's and the AppStream component's id, in reverse-DNS
#         form: "io.github." + the repository's owner (the first element of
#         "repo", lower-cased, characters other than letters, digits and "_" made
#         "_", a leading digit given a "_" before it) + "." + NAME with "-" made "_".
#   Example: "repo": "quarnvale/oszmar-zemblo" gives zemblo-installer-oszmar-zemblo
#   and io.github.quarnvale.zemblo_installer_oszmar_zemblo. A manifest that cannot
#   be read (the program itself reports it at start) gives the names of an empty
#   repository: zemblo-installer and io.github.zemblo.zemblo_installer.

# zemblo_manifest_text(file key var): a text of the manifest's top level as the
# program reads it: the key matched without regard to case, an exact match
# preferred; empty when missing, not a text, or the file is not a JSON object.
function(zemblo_manifest_text manifest want out)
  file(READ "${manifest}" json)
  set(found "")
  string(JSON kind ERROR_VARIABLE err TYPE "${json}")
  if(NOT err AND kind STREQUAL "OBJECT")
    string(JSON n LENGTH "${json}")
    if(n GREATER 0)
      math(EXPR last "${n} - 1")
      foreach(i RANGE ${last})
        string(JSON key MEMBER "${json}" ${i})
        string(TOLOWER "${key}" lower)
        if(lower STREQUAL want AND (found STREQUAL "" OR key STREQUAL want))
          string(JSON t TYPE "${json}" "${key}")
          if(t STREQUAL "STRING")
            string(JSON found GET "${json}" "${key}")
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(zemblo_identity)
  cmake_parse_arguments(A "" "MANIFEST;ALL;OUT_NAME;OUT_ID" "" ${ARGN})
  zemblo_manifest_text("${A_MANIFEST}" repo repo)
  string(TOLOWER "${repo}" repo)
  string(REGEX REPLACE "/+$" "" repo "${repo}")
  string(FIND "${repo}" "/" last_slash REVERSE)
  math(EXPR after "${last_slash} + 1")
  string(SUBSTRING "${repo}" ${after} -1 name)
  set(owner "")
  if(last_slash GREATER -1)
    string(FIND "${repo}" "/" first_slash)
    string(SUBSTRING "${repo}" 0 ${first_slash} owner)
  endif()

  if(A_ALL STREQUAL "true")
    set(package "zemblo-launcher")
  elseif(name STREQUAL "")
    set(package "zemblo-installer")
  else()
    string(REGEX REPLACE "[^a-z0-9+.-]" "-" name "${name}")
    set(package "zemblo-installer-${name}")
  endif()

  string(REGEX REPLACE "[^a-z0-9_]" "_" owner "${owner}")
  if(owner STREQUAL "")
    set(owner "zemblo")
  elseif(owner MATCHES "^[0-9]")
    set(owner "_${owner}")
  endif()
  string(REGEX REPLACE "[^a-z0-9_]" "_" last "${package}")
  set(${A_OUT_NAME} "${package}" PARENT_SCOPE)
  set(${A_OUT_ID} "io.github.${owner}.${last}" PARENT_SCOPE)
endfunction()

# zemblo_debian_version(version var): the installer's version as Debian reads
# it, which must start with a digit: "v" before a digit is dropped (v0.4.0 gives
# 0.4.0), any other text not starting with a digit gets "0~" before it (dev gives
# 0~dev), and every character an upstream version may not hold (anything but
# letters, digits, ".", "+" and "~") becomes "~", which sorts before the
# release it precedes (v0.4.0-rc.1 gives 0.4.0~rc.1).
function(zemblo_debian_version version out)
  if(version MATCHES "^v[0-9]")
    string(SUBSTRING "${version}" 1 -1 v)
  elseif(version MATCHES "^[0-9]")
    set(v "${version}")
  else()
    set(v "0~${version}")
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9.+~]" "~" v "${v}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()
