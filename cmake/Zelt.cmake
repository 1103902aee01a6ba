# Helpers shared by every component's CMakeLists.

# zelt_test(<name> SOURCES <files...> LIBS <libs...>)
# A GoogleTest executable whose cases are registered with CTest one by one,
# so that ctest -j spreads them over the cores.  Test binaries stay out of
# the run tree.
function(zelt_test name)
  if(NOT ZELT_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ztestkit_auto GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# zelt_system_module(<name> <sources...>)
# A module the debugger side loads by name from System/Lib: "<name>.so"
# exactly, so "one level up" from it is System and "two levels up" the root.
set(ZELT_SYSTEM_LIB "${ZELT_ROOT}/System/Lib")
function(zelt_system_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY "${ZELT_SYSTEM_LIB}")
endfunction()

find_package(Threads REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/ZeltVersion.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeltTypelib.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeltRes.cmake)
