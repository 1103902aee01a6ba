zelt_fuzz_target(chartbridge_packets_fuzz SOURCES chartbridge_packets_fuzz.cpp fuzzworld.cpp LIBS chartbridge_addin
                 LINK debuggerfakes)
