# The sweep's dialog (ids 9700..9799).
quinda_add_resources(test_sweep ${CMAKE_CURRENT_LIST_DIR}/resources/sweep.qrs)
