# The lister runs in process on a generated module.
target_link_libraries(qrmapout_bench PRIVATE qrmapout_lib tccommon)
