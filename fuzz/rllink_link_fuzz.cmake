zelt_fuzz_target(rllink_link_fuzz SOURCES rllink_link_fuzz.cpp LIBS rllink)
