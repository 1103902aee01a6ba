zelt_fuzz_target(qrbind_link_fuzz SOURCES qrbind_link_fuzz.cpp fuzzworld.cpp LIBS qrbind_lib INSTRUMENT tccommon)
