zelt_fuzz_target(tether_rows_fuzz SOURCES tether_rows_fuzz.cpp ${CMAKE_SOURCE_DIR}/targetlink/relay/src/relayman.cpp
                 ${CMAKE_SOURCE_DIR}/targetlink/relay/src/trace.cpp ${CMAKE_SOURCE_DIR}/targetlink/relay/src/statusman.cpp
                 LIBS Tether LINK tetherif INCLUDES ${CMAKE_SOURCE_DIR}/targetlink/relay/src)
