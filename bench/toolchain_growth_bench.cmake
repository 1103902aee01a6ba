# The passes run in process on generated units and modules.
target_link_libraries(toolchain_growth_bench PRIVATE qrparse_lib qrgen_lib qrmapout_lib qrtrans_lib tccommon)
