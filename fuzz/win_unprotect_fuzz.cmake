zelt_fuzz_target(win_unprotect_fuzz SOURCES win_unprotect_fuzz.cpp fuzzworld.cpp LIBS zwin)
