zelt_fuzz_target(zcmd_lines_fuzz SOURCES zcmd_lines_fuzz.cpp LIBS zcmdlib INSTRUMENT zwin)
