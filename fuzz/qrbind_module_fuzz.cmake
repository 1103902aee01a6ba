zelt_fuzz_target(qrbind_module_fuzz SOURCES qrbind_module_fuzz.cpp fuzzworld.cpp LIBS qrbind_lib INSTRUMENT tccommon)
