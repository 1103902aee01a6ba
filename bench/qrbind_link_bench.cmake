# The linker runs as its own program; the inputs use the IEEE-695 encoders.
target_link_libraries(qrbind_link_bench PRIVATE tccommon)
add_dependencies(qrbind_link_bench qrbind)
target_compile_definitions(qrbind_link_bench PRIVATE QRBIND_PROGRAM="$<TARGET_FILE:qrbind>")
# The compiled units are built by the run tree's toolchain (bench/gen_link_inputs.sh).
add_dependencies(qrbind_link_bench qrdrive qrpassrun qrprep qrexpand qrparse qrgen qrtrans vorn_libraries)
target_compile_definitions(qrbind_link_bench PRIVATE ZELT_RUN_TREE="${ZELT_ROOT}" ZELT_BENCH_SOURCES="${CMAKE_CURRENT_SOURCE_DIR}")
