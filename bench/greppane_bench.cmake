target_link_libraries(greppane_bench PRIVATE greppane_search)
# The source tree whose copy is searched.
target_compile_definitions(greppane_bench PRIVATE ZELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
