zelt_fuzz_target(mnemo_vorn_fuzz SOURCES mnemo_vorn_fuzz.cpp ${CMAKE_SOURCE_DIR}/symbols/mnemo/vorn/src/mnemovorn.cpp LIBS vorncode LINK mnemo_lineasm zwin INSTRUMENT mnemotext)
