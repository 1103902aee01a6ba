zelt_fuzz_target(project_files_fuzz SOURCES project_files_fuzz.cpp fuzzworld.cpp LIBS projhub_core INSTRUMENT Kitbag)
