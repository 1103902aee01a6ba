# The compiled programs are built by the run tree's toolchain and run by the
# vornrun program; its library counts their instructions.  The checksum loop
# is assembled with vorncode and runs through the core.
target_link_libraries(iss_vorn_bench PRIVATE IssEngine vorncode vornrun_support)
add_dependencies(iss_vorn_bench chipmodels vornrun qrdrive qrpassrun qrprep qrexpand qrparse qrgen qrtrans qrbind qrhex
                 qrarch vorn_libraries)
target_compile_definitions(iss_vorn_bench PRIVATE ZELT_RUN_TREE="${ZELT_ROOT}" ZELT_VORNRUN="$<TARGET_FILE:vornrun>"
                           ZELT_BENCH_SOURCES="${CMAKE_CURRENT_SOURCE_DIR}")
