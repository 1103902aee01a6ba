zelt_fuzz_target(symstore_expression_fuzz SOURCES symstore_expression_fuzz.cpp
                 ${CMAKE_SOURCE_DIR}/symbols/symstore/test/eval/fakeprogram.cpp
                 ${CMAKE_SOURCE_DIR}/symbols/objread/src/omf.cpp LIBS symstore_core
                 INCLUDES ${CMAKE_SOURCE_DIR}/symbols/symstore/test/eval INSTRUMENT symshared)
