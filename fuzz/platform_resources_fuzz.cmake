zelt_fuzz_target(platform_resources_fuzz SOURCES platform_resources_fuzz.cpp LIBS zres zoleaut INCLUDES ${CMAKE_SOURCE_DIR}/platform/res/src)
