# The tools' tests run the resource compiler itself.
target_compile_definitions(test_tools PRIVATE QUINDA_RC="$<TARGET_FILE:quinda_rc>")
add_dependencies(test_tools quinda_rc)
# The layer checks' tests compile a small tree with the project's compiler
# and list its archives with the project's tools.
target_compile_definitions(test_tools PRIVATE
  QUINDA_CXX="${CMAKE_CXX_COMPILER}" QUINDA_AR="${CMAKE_AR}" QUINDA_NM="${CMAKE_NM}"
  QUINDA_CMAKE="${CMAKE_COMMAND}")
# The check of the test runner drives a small test program of the common
# main that misbehaves on request, and asks CTest what it would run.
add_executable(runner_probe ${CMAKE_CURRENT_LIST_DIR}/programs/runner_probe.cpp)
target_link_libraries(runner_probe PRIVATE quinda_test_main quinda_testsupport quinda_library_alone)
quinda_link_all(runner_probe)
quinda_test_code(runner_probe)
add_dependencies(test_tools runner_probe)
target_compile_definitions(test_tools PRIVATE
  QUINDA_RUNNER_PROBE="$<TARGET_FILE:runner_probe>" QUINDA_CTEST="${CMAKE_CTEST_COMMAND}")
