# The real-window tests of the target choice screen and the all-games picker: an
# installer whose manifest offers choices and whose catalog names a game that the
# fake code host publishes. The fake code host program comes from build_window.cmake.
set(CW_COMMIT "2222222222222222222222222222222222222222")  # also in scripts/choose_xvfb.sh
zemblo_installer(zemblo-choose-window
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/window_choose.json"
  CATALOG "${CMAKE_SOURCE_DIR}/tests/fixtures/window_catalog.json"
  VERSION "dev" COMMIT "${CW_COMMIT}" ALL "false")
add_dependencies(unit_tests zemblo-choose-window)
