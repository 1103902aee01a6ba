zelt_fuzz_target(qrprep_source_fuzz SOURCES qrprep_source_fuzz.cpp fuzzworld.cpp LIBS qrprep_lib INSTRUMENT tccommon)
