zelt_fuzz_target(scribe_paste_fuzz SOURCES scribe_paste_fuzz.cpp fuzzworld.cpp LIBS ScribeCore)
