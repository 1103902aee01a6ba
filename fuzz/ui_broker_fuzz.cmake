zelt_fuzz_target(ui_broker_fuzz SOURCES ui_broker_fuzz.cpp LIBS zui INCLUDES ${CMAKE_SOURCE_DIR}/platform/ui/src)
