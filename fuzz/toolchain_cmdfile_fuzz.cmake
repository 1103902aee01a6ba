zelt_fuzz_target(toolchain_cmdfile_fuzz SOURCES toolchain_cmdfile_fuzz.cpp fuzzworld.cpp LIBS qrtrans_lib qrprep_lib qrexpand_lib qrhex_lib qrmapout_lib qrarch_lib INSTRUMENT tccommon)
if(NOT ZELT_FUZZ)
  zelt_test(toolchain_cmdfile_world_test SOURCES toolchain_cmdfile_world_test.cpp toolchain_cmdfile_fuzz.cpp fuzzworld.cpp
            LIBS qrtrans_lib qrprep_lib qrexpand_lib qrhex_lib qrmapout_lib qrarch_lib tccommon)
endif()
