# Helpers shared by every component's CMakeLists.

# zelt_test(<name> SOURCES <files...> LIBS <libs...> [LOCK <resource>] [LABELS <labels...>] [TIMEOUT <seconds>])
# A GoogleTest executable whose cases are registered with CTest one by one,
# so that ctest -j spreads them over the cores.  Test binaries stay out of
# the run tree.  Build-time rules (cmake/README.md): the sources share one
# precompiled header, and the cases are listed when ctest runs, not when the
# program is built.
function(zelt_test name)
  if(NOT ZELT_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "SERIAL" "LOCK;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ztestkit_auto GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(TARGET zelt_test_pch)
    target_precompile_headers(${name} REUSE_FROM zelt_test_pch)
  endif()
  # The tests' registry is the build's own, never the user's (where ./run
  # registers the run tree's servers); a test's sandbox gives it a private one.
  # LOCK names a resource the cases must not use at the same time as other
  # cases holding it (a named object every process of the user shares).
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  # SERIAL: the cases run while no other case does (they rebuild the tree).
  if(T_SERIAL)
    list(APPEND lock RUN_SERIAL TRUE)
  endif()
  # LABELS: what `ctest -L <label>` selects the cases by.
  if(T_LABELS)
    list(APPEND lock LABELS "${T_LABELS}")
  endif()
  # TIMEOUT (120 s unless given) only ends a case that hangs: cases that run
  # whole programs give one a loaded machine stays far below.
  set(timeout 120)
  if(T_TIMEOUT)
    set(timeout ${T_TIMEOUT})
  endif()
  # Instrumented builds (the asan preset) run several times slower.
  math(EXPR timeout "${timeout} * ${ZELT_TEST_TIMEOUT_SCALE}")
  # Each case's named kernel objects live in a namespace of its own
  # (win/objnamespace.h), shared with the programs it starts.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "ZELT_REGISTRY=${CMAKE_BINARY_DIR}/Testing/registry.txt"
                                  ENVIRONMENT_MODIFICATION "ZELT_OBJECT_NAMESPACE=set:*" ${lock})
endfunction()

# zelt_system_module(<name> <sources...>)
# A module the debugger side loads by name from System/Lib: "<name>.so"
# exactly, so "one level up" from it is System and "two levels up" the root,
# where bin holds the platform libraries it finds through its run path.
set(ZELT_SYSTEM_LIB "${ZELT_ROOT}/System/Lib")
function(zelt_system_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY "${ZELT_SYSTEM_LIB}"
                                           BUILD_RPATH "$ORIGIN/../../bin" INSTALL_RPATH "$ORIGIN/../../bin")
endfunction()

# zelt_test_support(<name> [DIRS <folders...>] [SOURCES <files...>] [LIBS <libs...>])
# What other components' tests share of a component's tests (doubles,
# fixtures, test worlds): an interface target with their folders, the
# sources each test compiles in, and what those need.  Link it instead of
# naming the folders.  Paths are relative to the calling CMakeLists.
function(zelt_test_support name)
  cmake_parse_arguments(S "" "" "DIRS;SOURCES;LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  foreach(dir IN LISTS S_DIRS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    target_include_directories(${name} INTERFACE ${dir})
  endforeach()
  foreach(source IN LISTS S_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    target_sources(${name} INTERFACE ${source})
  endforeach()
  target_link_libraries(${name} INTERFACE ${S_LIBS})
endfunction()

find_package(Threads REQUIRED)

# The precompiled header every test program reuses: GoogleTest and the
# standard headers the tests use most.  Built once, in its own program.
if(ZELT_TESTS AND ZELT_TEST_PCH)
  add_executable(zelt_test_pch ${CMAKE_CURRENT_LIST_DIR}/testpch.cpp)
  target_link_libraries(zelt_test_pch PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
  target_precompile_headers(zelt_test_pch PRIVATE <gtest/gtest.h> <algorithm> <cstdio> <cstdlib> <cstring>
                            <filesystem> <functional> <map> <memory> <string> <thread> <vector>)
  set_target_properties(zelt_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/pch")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ZeltVersion.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeltTypelib.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeltRes.cmake)
