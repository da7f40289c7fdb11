# The tools' tests run the resource compiler itself.
target_compile_definitions(test_tools PRIVATE QUINDA_RC="$<TARGET_FILE:quinda_rc>")
add_dependencies(test_tools quinda_rc)
# The layer checks' tests compile a small tree with the project's compiler
# and list its archives with the project's tools.
target_compile_definitions(test_tools PRIVATE
  QUINDA_CXX="${CMAKE_CXX_COMPILER}" QUINDA_AR="${CMAKE_AR}" QUINDA_NM="${CMAKE_NM}"
  QUINDA_CMAKE="${CMAKE_COMMAND}")
