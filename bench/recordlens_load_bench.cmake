# The log database over the run tree's Vorn reader and a linked program.
target_link_libraries(recordlens_load_bench PRIVATE recordlens_core)
target_compile_definitions(recordlens_load_bench PRIVATE RECORDLENS_BENCH_BIN="${ZELT_BIN}"
                           RECORDLENS_BENCH_PROGRAM="${CMAKE_SOURCE_DIR}/toolchain/qrbind/testdata/golden/dvorn_calls/prog.abs")
add_dependencies(recordlens_load_bench ObjReadVorn)
