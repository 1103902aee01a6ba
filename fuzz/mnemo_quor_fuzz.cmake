zelt_fuzz_target(mnemo_quor_fuzz SOURCES mnemo_quor_fuzz.cpp LIBS quorcode LINK mnemo_lineasm zwin INSTRUMENT mnemotext)
