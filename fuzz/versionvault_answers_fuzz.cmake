zelt_fuzz_target(versionvault_answers_fuzz SOURCES versionvault_answers_fuzz.cpp LINK versionvault_addin
                 INSTRUMENT versionvault_addin)
