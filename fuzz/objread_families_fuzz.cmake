zelt_fuzz_target(objread_families_fuzz SOURCES objread_families_fuzz.cpp ${OBJREAD_VORN_PART}
                 ${CMAKE_SOURCE_DIR}/symbols/objread/family/kavelcfamily.cpp
                 ${CMAKE_SOURCE_DIR}/symbols/objread/family/quorfamily.cpp
                 LIBS objread_core INCLUDES ${CMAKE_SOURCE_DIR}/symbols/objread/family INSTRUMENT tccommon)
