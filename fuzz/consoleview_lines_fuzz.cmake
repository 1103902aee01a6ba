zelt_fuzz_target(consoleview_lines_fuzz SOURCES consoleview_lines_fuzz.cpp fuzzworld.cpp
                 ${CMAKE_SOURCE_DIR}/windows/consoleview/test/consolefakes.cpp
                 LIBS consoleview_interp LINK debuggerfakes
                 INCLUDES ${CMAKE_SOURCE_DIR}/windows/consoleview/test)
if(TARGET consoleview_lines_fuzz_corpus)
  target_compile_definitions(consoleview_lines_fuzz_corpus PRIVATE CONSOLEVIEW_RES_MODULE="")
elseif(TARGET consoleview_lines_fuzz)
  target_compile_definitions(consoleview_lines_fuzz PRIVATE CONSOLEVIEW_RES_MODULE="")
endif()
