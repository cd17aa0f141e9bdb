# An installer for the screenshot tour's tests: a game-file pattern with wildcards
# and alternatives, a Steam folder name and five choices.
zemblo_installer(zemblo-tour
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/tour_launcher.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${ZEMBLO_COMMIT}" ALL "false")
add_dependencies(unit_tests zemblo-installer zemblo-tour)
