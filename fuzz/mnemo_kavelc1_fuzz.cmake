zelt_fuzz_target(mnemo_kavelc1_fuzz SOURCES mnemo_kavelc1_fuzz.cpp ${CMAKE_SOURCE_DIR}/symbols/mnemo/kavelc1/src/mnemokavelc1.cpp LIBS kavelc1code LINK mnemo_lineasm zwin INSTRUMENT mnemotext)
