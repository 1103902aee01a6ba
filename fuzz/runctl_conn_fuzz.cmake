zelt_fuzz_target(runctl_conn_fuzz SOURCES runctl_conn_fuzz.cpp fuzzworld.cpp LIBS runctl_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/runctl/src ${CMAKE_SOURCE_DIR}/debugger/runctl/test)
