zelt_fuzz_target(scribe_drop_fuzz SOURCES scribe_drop_fuzz.cpp fuzzworld.cpp LIBS ScribeCore LINK zmfc)
