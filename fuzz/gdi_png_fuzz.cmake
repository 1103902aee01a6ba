zelt_fuzz_target(gdi_png_fuzz SOURCES gdi_png_fuzz.cpp LIBS zgdi)
