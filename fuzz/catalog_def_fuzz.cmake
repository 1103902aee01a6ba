zelt_fuzz_target(catalog_def_fuzz SOURCES catalog_def_fuzz.cpp fuzzworld.cpp LIBS TetherCatalog)
