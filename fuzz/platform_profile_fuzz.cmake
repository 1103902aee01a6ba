zelt_fuzz_target(platform_profile_fuzz SOURCES platform_profile_fuzz.cpp fuzzworld.cpp LIBS zwin INCLUDES ${CMAKE_SOURCE_DIR}/platform/win/src)
