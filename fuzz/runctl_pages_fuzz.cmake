zelt_fuzz_target(runctl_pages_fuzz SOURCES runctl_pages_fuzz.cpp LIBS runctl_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/runctl/src)
