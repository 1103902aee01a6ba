zelt_fuzz_target(platform_pictures_fuzz SOURCES platform_pictures_fuzz.cpp LIBS zres INCLUDES ${CMAKE_SOURCE_DIR}/platform/res/src)
