zelt_fuzz_target(toolbridge_packets_fuzz SOURCES toolbridge_packets_fuzz.cpp fuzzworld.cpp LIBS toolbridge_addin debuggerfakes
                  INCLUDES ${CMAKE_SOURCE_DIR}/platform/testkit/include)
