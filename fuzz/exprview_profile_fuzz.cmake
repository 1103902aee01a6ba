# The doubles of the debugger come from the test support library; the fuzz
# build has none, so there they come as sources.
set(EXPRVIEW_PROFILE_FUZZ_SOURCES exprview_profile_fuzz.cpp)
set(EXPRVIEW_PROFILE_FUZZ_INCLUDES "")
if(TARGET debuggerfakes)
  set(EXPRVIEW_PROFILE_FUZZ_LINK debuggerfakes)
else()
  file(GLOB EXPRVIEW_PROFILE_FUZZ_FAKES ${CMAKE_SOURCE_DIR}/debugger/testsupport/src/*.cpp)
  list(APPEND EXPRVIEW_PROFILE_FUZZ_SOURCES ${EXPRVIEW_PROFILE_FUZZ_FAKES})
  set(EXPRVIEW_PROFILE_FUZZ_INCLUDES ${CMAKE_SOURCE_DIR}/debugger/testsupport/include)
  set(EXPRVIEW_PROFILE_FUZZ_LINK zeltaddin pilothub_services dbgfunc_contract logpane_service cuehost_service zdbglock
      symstore_api zoleaut zcom zwin)
endif()
zelt_fuzz_target(exprview_profile_fuzz SOURCES ${EXPRVIEW_PROFILE_FUZZ_SOURCES} LIBS exprview_addin
                 LINK ${EXPRVIEW_PROFILE_FUZZ_LINK} INCLUDES ${EXPRVIEW_PROFILE_FUZZ_INCLUDES})
