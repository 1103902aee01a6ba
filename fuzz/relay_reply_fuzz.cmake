zelt_fuzz_target(relay_reply_fuzz SOURCES relay_reply_fuzz.cpp ${CMAKE_SOURCE_DIR}/targetlink/relay/src/trace.cpp
                 ${CMAKE_SOURCE_DIR}/targetlink/relay/src/statusman.cpp LIBS Tether LINK tetherif
                 INCLUDES ${CMAKE_SOURCE_DIR}/targetlink/relay/src)
