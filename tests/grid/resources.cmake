# The grid tests carry dialogs and row templates of their own (ids 8800..8949)
# and the program resources of grid windows.
quinda_add_resources(test_grid ${CMAKE_CURRENT_LIST_DIR}/resources/grid.qrs ${CMAKE_CURRENT_LIST_DIR}/resources/gridwin.qrs)
# A program of the library that shows its windows on a real X server, for
# the tests driven there by real X input (tests/grid/support/*.sh).
add_executable(windows_probe ${CMAKE_CURRENT_LIST_DIR}/programs/windows_probe.cpp)
quinda_link_all(windows_probe)
quinda_add_resources(windows_probe ${CMAKE_CURRENT_LIST_DIR}/resources/grid.qrs ${CMAKE_CURRENT_LIST_DIR}/resources/gridwin.qrs)
add_dependencies(quinda_tests windows_probe)
# Keys and the activation with the root, an editor and a grid window open,
# on a real X server with a window manager, driven by real X input (the
# default build only; skipped (77) when a tool it needs is missing).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME KeysGoToTheWindowClicked
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/support/windows_focus.sh $<TARGET_FILE:windows_probe>
                   ${PROJECT_BINARY_DIR}/person-grabs)
  set_tests_properties(KeysGoToTheWindowClicked PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${QUINDA_TEST_TIMEOUT} LABELS grid COST 60)
endif()
