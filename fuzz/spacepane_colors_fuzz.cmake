zelt_fuzz_target(spacepane_colors_fuzz SOURCES spacepane_colors_fuzz.cpp LINK spacepane_addin
                 INSTRUMENT spacepane_addin)
