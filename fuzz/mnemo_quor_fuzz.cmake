zelt_fuzz_target(mnemo_quor_fuzz SOURCES mnemo_quor_fuzz.cpp LIBS quorcode LINK zwin INCLUDES ${CMAKE_SOURCE_DIR}/symbols/mnemo/include INSTRUMENT mnemotext)
