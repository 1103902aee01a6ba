# The doubles of the debugger come from the test support library; the fuzz
# build has none, so there they come as sources.
set(CONSOLEVIEW_FUZZ_SOURCES consoleview_lines_fuzz.cpp fuzzworld.cpp)
set(CONSOLEVIEW_FUZZ_INCLUDES "")
if(TARGET debuggerfakes)
  set(CONSOLEVIEW_FUZZ_LINK consoleview_fakes debuggerfakes)
else()
  file(GLOB CONSOLEVIEW_FUZZ_FAKES ${CMAKE_SOURCE_DIR}/debugger/testsupport/src/*.cpp)
  list(APPEND CONSOLEVIEW_FUZZ_SOURCES ${CONSOLEVIEW_FUZZ_FAKES})
  list(APPEND CONSOLEVIEW_FUZZ_INCLUDES ${CMAKE_SOURCE_DIR}/debugger/testsupport/include)
  set(CONSOLEVIEW_FUZZ_LINK consoleview_fakes zeltaddin pilothub_services dbgfunc_contract logpane_service cuehost_service zdbglock
      symstore_api zoleaut zcom zwin)
endif()
zelt_fuzz_target(consoleview_lines_fuzz SOURCES ${CONSOLEVIEW_FUZZ_SOURCES} LIBS consoleview_interp
                 LINK ${CONSOLEVIEW_FUZZ_LINK} INCLUDES ${CONSOLEVIEW_FUZZ_INCLUDES})
foreach(target consoleview_lines_fuzz consoleview_lines_fuzz_corpus)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE CONSOLEVIEW_RES_MODULE="")
  endif()
endforeach()
