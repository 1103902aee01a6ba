# The Vorn reader module's family part completes the core.
target_sources(objread_bench PRIVATE ${CMAKE_SOURCE_DIR}/symbols/objread/family/vorn.cpp
               ${CMAKE_SOURCE_DIR}/symbols/objread/family/vornfamily.cpp
               ${CMAKE_SOURCE_DIR}/symbols/objread/family/mcutable.cpp)
target_include_directories(objread_bench PRIVATE ${CMAKE_SOURCE_DIR}/symbols/objread/family)
target_link_libraries(objread_bench PRIVATE objread_core)
# The compiled module is built by the run tree's toolchain (bench/gen_debug_program.sh).
add_dependencies(objread_bench qrdrive qrpassrun qrprep qrexpand qrparse qrgen qrtrans qrbind qrarch vorn_libraries)
target_compile_definitions(objread_bench PRIVATE ZELT_RUN_TREE="${ZELT_ROOT}" ZELT_BENCH_SOURCES="${CMAKE_CURRENT_SOURCE_DIR}")
