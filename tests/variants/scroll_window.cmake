# The real-window test of a list that scrolls: an installer whose manifest offers
# forty choices, more than the choice screen shows at once.
zemblo_installer(zemblo-scroll-window
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/window_scroll.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "3333333333333333333333333333333333333333" ALL "false")
add_dependencies(unit_tests zemblo-scroll-window)
