# The tools' tests run the resource compiler itself.
target_compile_definitions(test_tools PRIVATE QUINDA_RC="$<TARGET_FILE:quinda_rc>")
add_dependencies(test_tools quinda_rc)
