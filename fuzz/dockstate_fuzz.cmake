zelt_fuzz_target(dockstate_fuzz SOURCES dockstate_fuzz.cpp fuzzworld.cpp LIBS ztoolkit)
