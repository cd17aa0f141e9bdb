# The program itself, tested as a player meets it (tests/windows/): the players'
# zip, the executable's imports and resources, and under Wine with Xvfb the
# screenshot tour beside the Linux one, the window, the command line, a
# malformed manifest, the update check, the window read by a UI Automation
# client (win/helpers/uia_client.cpp) and a desktop with no display driver
# (in a prefix of its own). The
# Wine scripts take the fake code host and the Linux tour from a Linux build
# (scripts/test-windows builds both), and run one at a time: they share the Wine
# prefix's AppData folder and its launcher log.
set(ZEMBLO_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
  "a Linux build holding zemblo-installer and fake-code-host, for the Wine tests")

# An installer whose embedded manifest is malformed ("choices" holds a text).
zemblo_installer(zemblo-bad-manifest
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/bad_choices.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${ZEMBLO_COMMIT}" ALL "false")
# One with a release version, so that it checks for updates.
zemblo_installer(zemblo-released
  MANIFEST "${CMAKE_SOURCE_DIR}/game/launcher.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "v0.4.0" COMMIT "${ZEMBLO_COMMIT}" ALL "false")

file(GLOB PROGRAM_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.sh)
list(FILTER PROGRAM_SCRIPTS EXCLUDE REGEX "/lib\\.sh$")
foreach(s ${PROGRAM_SCRIPTS})
  get_filename_component(n ${s} NAME_WE)
  add_test(NAME program.${n} COMMAND bash ${s})
  set_tests_properties(program.${n} PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
    ENVIRONMENT "WIN_BUILD=${CMAKE_BINARY_DIR};LINUX_BUILD=${ZEMBLO_LINUX_BUILD};SRC=${CMAKE_SOURCE_DIR}")
endforeach()

# Whole builds under Wine, driven through the window as a player would
# (tests/windows/whole/, label wine-whole): an installer whose Windows setup is
# a cmd script of the test project, since Wine's PowerShell is a stub (the
# players' manifest keeps its PowerShell setup); the stand-in that takes the
# place of PowerShell or taskkill on the search path and records how it was
# started; and a test of the build task on the system itself.
set(WN_COMMIT "3333333333333333333333333333333333333333")  # also in tests/windows/whole/lib.sh
zemblo_installer(zemblo-wine-build
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/wine_build.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${WN_COMMIT}" ALL "false")
add_executable(stand-in helpers/stand_in.cpp)
target_link_libraries(stand-in PRIVATE shell32)

file(GLOB WHOLE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/whole/*.sh)
list(FILTER WHOLE_SCRIPTS EXCLUDE REGEX "/lib\\.sh$")
foreach(s ${WHOLE_SCRIPTS})
  get_filename_component(n ${s} NAME_WE)
  add_test(NAME whole.${n} COMMAND bash ${s})
  set_tests_properties(whole.${n} PROPERTIES TIMEOUT 400 RUN_SERIAL TRUE LABELS wine-whole
    ENVIRONMENT "WIN_BUILD=${CMAKE_BINARY_DIR};LINUX_BUILD=${ZEMBLO_LINUX_BUILD};SRC=${CMAKE_SOURCE_DIR}")
endforeach()

file(GLOB WHOLE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*_test.cpp)
add_executable(whole_tests ${WHOLE_TESTS})
target_link_libraries(whole_tests PRIVATE ${ZEMBLO_PROGRAM} test_data zemblo_fonts test_support)
gtest_discover_tests(whole_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 200 RUN_SERIAL TRUE LABELS wine-whole ENVIRONMENT "ZEMBLO_LANG=en")
