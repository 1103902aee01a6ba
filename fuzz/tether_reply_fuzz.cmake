zelt_fuzz_target(tether_reply_fuzz SOURCES tether_reply_fuzz.cpp LIBS Tether INCLUDES ${CMAKE_SOURCE_DIR}/targetlink/tether/src)
