# The simulator front in process (its session, exports and core) and
# the vornrun program as the peer (its library counts); the loop is built by the run tree's
# toolchain.
target_link_libraries(f5trace_bench PRIVATE simfront_core IssEngine vornrun_support)
add_dependencies(f5trace_bench chipmodels vornrun qrdrive qrpassrun qrprep qrexpand qrparse qrgen qrtrans qrbind qrhex qrarch
                 vorn_libraries)
target_compile_definitions(f5trace_bench PRIVATE ZELT_RUN_TREE="${ZELT_ROOT}" ZELT_VORNRUN="$<TARGET_FILE:vornrun>")
