zelt_fuzz_target(pilotagent_stream_fuzz SOURCES pilotagent_stream_fuzz.cpp LIBS pilotagent_core romburn_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/debugger/pilotagent/src ${CMAKE_SOURCE_DIR}/debugger/romburn/src
                          ${CMAKE_SOURCE_DIR}/symbols/symstore/include)
