# The installer's identity and its version in Debian's form (cmake/identity.cmake),
# over a table of manifests and versions. Run as: cmake -DWORK=dir -P this file.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/identity.cmake)

function(expect what got want)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${what}: got \"${got}\", expected \"${want}\"")
  endif()
endfunction()

# identity MANIFEST_TEXT ALL NAME ID
set(n 0)
function(identity text all want_name want_id)
  math(EXPR i "${n} + 1")
  set(n ${i} PARENT_SCOPE)
  set(f ${WORK}/manifest-${i}.json)
  file(WRITE ${f} "${text}")
  zemblo_identity(MANIFEST ${f} ALL "${all}" OUT_NAME name OUT_ID id)
  expect("name of ${text} (all ${all})" "${name}" "${want_name}")
  expect("id of ${text} (all ${all})" "${id}" "${want_id}")
endfunction()

identity([[{"title": "T", "repo": "quarnvale/oszmar-zemblo"}]] false
  zemblo-installer-oszmar-zemblo io.github.quarnvale.zemblo_installer_oszmar_zemblo)
# Keys without regard to case; lower case; characters Debian does not allow.
identity([[{"REPO": "Quarn-Vale/Brass_Meridian.Zemblo/"}]] false
  zemblo-installer-brass-meridian.zemblo io.github.quarn_vale.zemblo_installer_brass_meridian_zemblo)
# An exact "repo" wins over another spelling, before or after it.
identity([[{"Repo": "x/wrong", "repo": "a/right"}]] false
  zemblo-installer-right io.github.a.zemblo_installer_right)
identity([[{"repo": "a/right", "rEpo": "x/wrong"}]] false
  zemblo-installer-right io.github.a.zemblo_installer_right)
# An owner that starts with a digit; a repository without an owner.
identity([[{"repo": "3dgames/axc"}]] false zemblo-installer-axc io.github._3dgames.zemblo_installer_axc)
identity([[{"repo": "solo"}]] false zemblo-installer-solo io.github.zemblo.zemblo_installer_solo)
# The all-games build, whatever the manifest: only "true" exactly.
identity([[{"repo": "quarnvale/oszmar-zemblo"}]] true zemblo-launcher io.github.quarnvale.zemblo_launcher)
identity([[{"repo": "quarnvale/oszmar-zemblo"}]] True
  zemblo-installer-oszmar-zemblo io.github.quarnvale.zemblo_installer_oszmar_zemblo)
# Manifests the program refuses at start still configure.
identity([[{"repo": 5}]] false zemblo-installer io.github.zemblo.zemblo_installer)
identity([[{"choices": "a text"}]] false zemblo-installer io.github.zemblo.zemblo_installer)
identity([[not json]] false zemblo-installer io.github.zemblo.zemblo_installer)
identity([=[["a", "list"]]=] false zemblo-installer io.github.zemblo.zemblo_installer)

foreach(pair
    "v0.4.0=0.4.0" "dev=0~dev" "v1.2.0-rc.1=1.2.0~rc.1" "1.5=1.5" "v10=10"
    "feature/x y=0~feature~x~y" "=0~" "v=0~v" "V1.0=0~V1.0" "v1:2_3=1~2~3")
  string(FIND "${pair}" "=" at)
  string(SUBSTRING "${pair}" 0 ${at} version)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${pair}" ${at} -1 want)
  zemblo_debian_version("${version}" got)
  expect("Debian version of \"${version}\"" "${got}" "${want}")
endforeach()
