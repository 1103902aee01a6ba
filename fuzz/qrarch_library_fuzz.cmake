zelt_fuzz_target(qrarch_library_fuzz SOURCES qrarch_library_fuzz.cpp LIBS qrarch_lib INSTRUMENT tccommon
                 INCLUDES ${CMAKE_SOURCE_DIR}/toolchain/qrarch/src)
