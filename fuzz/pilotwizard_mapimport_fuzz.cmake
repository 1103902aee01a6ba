zelt_fuzz_target(pilotwizard_mapimport_fuzz SOURCES pilotwizard_mapimport_fuzz.cpp fuzzworld.cpp LIBS runctl_conn
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/runctl/src ${CMAKE_SOURCE_DIR}/debugger/runctl/test)
