# The converter runs as its own program; the input uses the IEEE-695 encoders.
target_link_libraries(qrhex_bench PRIVATE tccommon)
add_dependencies(qrhex_bench qrhex)
target_compile_definitions(qrhex_bench PRIVATE QRHEX_PROGRAM="$<TARGET_FILE:qrhex>")
