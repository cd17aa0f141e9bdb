# An installer whose embedded manifest is malformed ("choices" holds a text).
zemblo_installer(zemblo-bad-manifest
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/bad_choices.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${ZEMBLO_COMMIT}" ALL "false")
# One whose -all defaults to on.
zemblo_installer(zemblo-all-default
  MANIFEST "${CMAKE_SOURCE_DIR}/game/launcher.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${ZEMBLO_COMMIT}" ALL "true")
# One built as the system package's program: never portable.
zemblo_installer(zemblo-not-portable NOT_PORTABLE
  MANIFEST "${CMAKE_SOURCE_DIR}/game/launcher.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${ZEMBLO_COMMIT}" ALL "false")
add_dependencies(unit_tests zemblo-installer zemblo-bad-manifest zemblo-all-default
  zemblo-not-portable)
