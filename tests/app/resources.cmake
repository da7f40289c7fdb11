# The program's tests also run the program itself (the batch conversion and
# its exit codes), so they know where it is built and build it first (and the
# model generator, which makes the model of a long calculation).
add_dependencies(test_app zeltramo femgen)
target_compile_definitions(test_app PRIVATE ZELTRAMO_PROGRAM="$<TARGET_FILE:zeltramo>")

# Tests that run the program under a real X server, driven by real X input
# (the default build only: it is the same program and the same windows in
# the others). Each script skips (77) when a tool it needs is missing. They
# take the better part of a minute each: the suite starts them first, beside
# the short tests, instead of leaving them to its end.
function(zeltramo_x_test name script)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    add_test(NAME ${name}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/support/${script} $<TARGET_FILE:zeltramo>
                     ${PROJECT_SOURCE_DIR}/samples ${PROJECT_BINARY_DIR}/person-grabs ${ARGN})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${QUINDA_TEST_TIMEOUT} LABELS app COST 60)
  endif()
endfunction()
# Dialogs stay above the map, with a window manager and without.
zeltramo_x_test(DialogsStayAboveTheMap dialogs_above_map.sh)
# The map after the window manager sized, maximised and restored the main
# window: the first picture again at the first size.
zeltramo_x_test(MapComesBackAfterResizing map_after_resizing.sh)
# A resize or maximise while a dialog is up, the dialog then ended in each
# way: the map drawn at the window's size, as without a dialog.
zeltramo_x_test(MapDrawnAtItsSizeAfterDialogs map_after_dialogs.sh)
# The progress strip of a long calculation in sight above the window, its
# bar moving, with a window manager and without (a model made by the model
# generator).
zeltramo_x_test(ProgressStripInSight progress_in_sight.sh $<TARGET_FILE:femgen>)

# The modeller's work end to end against the oracle (e2e/): the default build
# only. It drives the commands the person tests drive under the sanitizers
# too, and what it adds, the oracle's reading of every file, is the same in
# both trees; under the sanitizers it took more than a minute of CPU.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/grid_oracle_test.cpp PROPERTIES HEADER_FILE_ONLY TRUE)
endif()
