zelt_fuzz_target(runctl_protect_fuzz SOURCES runctl_protect_fuzz.cpp LIBS runctl_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/runctl/src)
