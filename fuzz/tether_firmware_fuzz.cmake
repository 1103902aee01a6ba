zelt_fuzz_target(tether_firmware_fuzz SOURCES tether_firmware_fuzz.cpp fuzzworld.cpp LIBS Tether)
