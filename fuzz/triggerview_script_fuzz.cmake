zelt_fuzz_target(triggerview_script_fuzz SOURCES triggerview_script_fuzz.cpp LIBS triggerview_addin
                 LINK debuggerfakes vbscripttestkit vbscriptcore)
