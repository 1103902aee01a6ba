# The linker runs as its own program; the inputs use the IEEE-695 encoders.
target_link_libraries(qrbind_link_bench PRIVATE tccommon)
add_dependencies(qrbind_link_bench qrbind)
target_compile_definitions(qrbind_link_bench PRIVATE QRBIND_PROGRAM="$<TARGET_FILE:qrbind>")
