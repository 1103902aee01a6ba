zelt_fuzz_target(pilothub_zdp_fuzz SOURCES pilothub_zdp_fuzz.cpp LIBS pilothub_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/pilothub/src)
