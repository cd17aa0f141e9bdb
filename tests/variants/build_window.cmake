# The real-window build test: an installer whose manifest offers no choices,
# and the fake code host as a program of its own.
set(WB_COMMIT "1111111111111111111111111111111111111111")  # also in scripts/build_xvfb.sh
zemblo_installer(zemblo-build-window
  MANIFEST "${CMAKE_SOURCE_DIR}/tests/fixtures/window_build.json"
  CATALOG "${CMAKE_SOURCE_DIR}/game/catalog.json"
  VERSION "dev" COMMIT "${WB_COMMIT}" ALL "false")
add_executable(fake-code-host ${CMAKE_SOURCE_DIR}/tests/tools/fake_code_host.cpp)
set_target_properties(fake-code-host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(fake-code-host PRIVATE test_support)
add_executable(test-proxy ${CMAKE_SOURCE_DIR}/tests/tools/test_proxy_main.cpp)
set_target_properties(test-proxy PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(test-proxy PRIVATE test_support)
add_dependencies(unit_tests zemblo-build-window fake-code-host test-proxy)
# A text as the installer shows it in a language (tests/scripts/language_xvfb.sh).
add_executable(translate-text ${CMAKE_SOURCE_DIR}/tests/tools/translate_text.cpp)
set_target_properties(translate-text PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(translate-text PRIVATE ${ZEMBLO_PROGRAM} test_data zemblo_fonts)
