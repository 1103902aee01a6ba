target_link_libraries(scribe_bench PRIVATE ScribeCore)
# The sources of the real-source load.
target_compile_definitions(scribe_bench PRIVATE ZELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
