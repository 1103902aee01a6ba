zelt_fuzz_target(qrgen_text_fuzz SOURCES qrgen_text_fuzz.cpp LIBS qrgen_lib INSTRUMENT tccommon)
