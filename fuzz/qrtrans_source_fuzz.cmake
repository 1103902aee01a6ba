zelt_fuzz_target(qrtrans_source_fuzz SOURCES qrtrans_source_fuzz.cpp LIBS qrtrans_lib INCLUDES ${CMAKE_SOURCE_DIR}/toolchain/qrtrans/src INSTRUMENT tccommon)
