zelt_fuzz_target(objread_names_fuzz SOURCES objread_names_fuzz.cpp ${OBJREAD_VORN_PART} LIBS objread_core INCLUDES ${CMAKE_SOURCE_DIR}/symbols/objread/family INSTRUMENT tccommon)
