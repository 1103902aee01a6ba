target_compile_definitions(workspace_growth_bench PRIVATE ZELT_RUN_TREE="${ZELT_ROOT}")
add_dependencies(workspace_growth_bench zelt)
