zelt_fuzz_target(brix_receive_fuzz SOURCES brix_receive_fuzz.cpp ${CMAKE_SOURCE_DIR}/targetlink/tetherbrix/src/object.cpp
                 ${CMAKE_SOURCE_DIR}/targetlink/tetherbrix/src/services.cpp
                 ${CMAKE_SOURCE_DIR}/outside/tetherbrixlink/tetherbrixlink.cpp
                 LINK tetherif brixlink_headers zoleaut zwin Threads::Threads
                 INCLUDES ${CMAKE_SOURCE_DIR}/targetlink/tetherbrix/src)
