target_link_libraries(relay_bench PRIVATE Tether)
add_dependencies(relay_bench podemu Relay)
target_compile_definitions(relay_bench PRIVATE ZELT_PODEMU="$<TARGET_FILE:podemu>" ZELT_RELAY="$<TARGET_FILE:Relay>")
