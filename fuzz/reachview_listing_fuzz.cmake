# The listing and summary formatting of the coverage window alone.
zelt_fuzz_target(reachview_listing_fuzz SOURCES reachview_listing_fuzz.cpp LIBS reachview_addin)
