zelt_fuzz_target(recordlens_pipe_fuzz SOURCES recordlens_pipe_fuzz.cpp fuzzworld.cpp LIBS recordlens_app
                 INSTRUMENT rllink)
