zelt_fuzz_target(scribe_find_fuzz SOURCES scribe_find_fuzz.cpp fuzzworld.cpp LIBS ScribeCore)
