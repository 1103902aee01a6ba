zelt_fuzz_target(tether_rows_fuzz SOURCES tether_rows_fuzz.cpp ${CMAKE_SOURCE_DIR}/target/Relay/src/relayman.cpp
                 ${CMAKE_SOURCE_DIR}/target/Relay/src/trace.cpp ${CMAKE_SOURCE_DIR}/target/Relay/src/statusman.cpp
                 LIBS Tether LINK tetherif INCLUDES ${CMAKE_SOURCE_DIR}/target/Relay/src)
