zelt_fuzz_target(scribe_engine_fuzz SOURCES scribe_engine_fuzz.cpp fuzzworld.cpp LIBS ScribeCore)
