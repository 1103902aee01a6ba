zelt_fuzz_target(symstore_expression_fuzz SOURCES symstore_expression_fuzz.cpp
                 ${CMAKE_SOURCE_DIR}/symbols/symstore/test/eval/installprogram.cpp LIBS symstore_core
                 LINK omffake INCLUDES ${CMAKE_SOURCE_DIR}/symbols/symstore/test/eval INSTRUMENT symshared)
