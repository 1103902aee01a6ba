zelt_fuzz_target(recordlens_log_fuzz SOURCES recordlens_log_fuzz.cpp fuzzworld.cpp LIBS recordlens_core LINK omffake
                 INSTRUMENT rllink)
