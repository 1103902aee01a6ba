target_link_libraries(tether_bench PRIVATE Tether)
add_dependencies(tether_bench podemu)
target_compile_definitions(tether_bench PRIVATE ZELT_PODEMU="$<TARGET_FILE:podemu>")
