zelt_fuzz_target(runctl_timertext_fuzz SOURCES runctl_timertext_fuzz.cpp LIBS runctl_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/runctl/src)
