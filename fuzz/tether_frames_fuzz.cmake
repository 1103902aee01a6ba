zelt_fuzz_target(tether_frames_fuzz SOURCES tether_frames_fuzz.cpp LIBS Tether INCLUDES ${CMAKE_SOURCE_DIR}/targetlink/tether/src)
