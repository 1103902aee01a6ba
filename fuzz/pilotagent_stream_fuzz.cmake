zelt_fuzz_target(pilotagent_stream_fuzz SOURCES pilotagent_stream_fuzz.cpp LIBS pilotagent_core romburn_core
                 LINK symstore_api
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/pilotagent/src ${CMAKE_SOURCE_DIR}/debugger/romburn/src)
