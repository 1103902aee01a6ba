# Helpers shared by every component's CMakeLists.
set(ZELT_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# zelt_test(<name> SOURCES <files...> LIBS <libs...> [LOCK <resource>] [LABELS <labels...>] [TIMEOUT <seconds>]
#           [WHOLE_SUITES <suites...>])
# A GoogleTest executable whose cases are registered with CTest one by one,
# so that ctest -j spreads them over the cores.  Test binaries stay out of
# the run tree.  Build-time rules (cmake/README.md): the sources share one
# precompiled header, and the cases are listed when ctest runs, not when the
# program is built.  The suites named by WHOLE_SUITES are registered as one
# test each instead: suites whose cases share one costly set-up
# (SetUpTestSuite), which a process a case would repeat for each.
function(zelt_test name)
  if(NOT ZELT_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "SERIAL" "LOCK;TIMEOUT" "SOURCES;LIBS;LABELS;WHOLE_SUITES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ztestkit_headers ztestkit_auto GTest::gtest GTest::gtest_main
                                              Threads::Threads)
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
  set(registry "ZELT_REGISTRY=${CMAKE_BINARY_DIR}/Testing/registry.txt")
  set(namespace "ZELT_OBJECT_NAMESPACE=set:*")
  if(T_WHOLE_SUITES)
    set(props "")
    if(lock)
      list(JOIN lock " " props)
    endif()
    list(JOIN T_WHOLE_SUITES "," whole)
    # The list is named after what it is made from, so a change here makes it anew.
    string(MD5 made "${whole} ${props} ${timeout}")
    set(list "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_${made}.cmake")
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_include.cmake")
    file(GENERATE OUTPUT "${include}" CONTENT
         "execute_process(COMMAND \"${CMAKE_COMMAND}\" -D \"EXE=$<TARGET_FILE:${name}>\" -D \"LIST=${list}\"
                 -D \"WORKDIR=${CMAKE_CURRENT_BINARY_DIR}\" -D TIMEOUT=${timeout} -D \"ENV=${registry}\"
                 -D \"ENVMOD=${namespace}\" -D \"PROPS=${props}\" -D \"WHOLE=${whole}\" -P \"${ZELT_CMAKE_DIR}/SuiteTests.cmake\")
if(EXISTS \"${list}\")
  include(\"${list}\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${registry}"
                                  ENVIRONMENT_MODIFICATION "${namespace}" ${lock})
endfunction()

# zelt_symstore_test(<name> SOURCES <files...> LIBS <libs...> [TESTDATA <dir>] [DEFINES <definitions...>]
#                    [MODULES <targets...>])
# A test program over the real object-file manager: the readers bind
# SymStore's exports from the program itself, which knows System/Lib and
# the folder of its fixtures (SymStore's testdata unless TESTDATA), and it
# builds after SymStore and the readers it loads (MODULES; all three unless
# given).  DEFINES are the program's own compile definitions.
function(zelt_symstore_test name)
  cmake_parse_arguments(S "" "TESTDATA" "SOURCES;LIBS;DEFINES;MODULES" ${ARGN})
  zelt_test(${name} SOURCES ${S_SOURCES} LIBS ${S_LIBS})
  if(NOT TARGET ${name})
    return()
  endif()
  if(NOT S_TESTDATA)
    set(S_TESTDATA "${CMAKE_SOURCE_DIR}/symbols/symstore/testdata")
  endif()
  if(NOT S_MODULES)
    set(S_MODULES ObjReadVorn ObjReadKavelC ObjReadQuor)
  endif()
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${name} PRIVATE SYMSTORE_SYSTEM_LIB="${ZELT_SYSTEM_LIB}"
                             SYMSTORE_TESTDATA_DIR="${S_TESTDATA}" ${S_DEFINES})
  add_dependencies(${name} SymStore ${S_MODULES})
endfunction()

# zelt_fuzz_replay(<entry> LIBS <libs...> [WORLD])
# The test <entry>_fuzz_replay: the inputs of the fuzz target
# fuzz/<entry>_fuzz.cpp that once went wrong, replayed by
# fuzz/replay/<entry>_replay_test.cpp; WORLD: with the fuzz world
# (fuzz/fuzzworld.cpp and its header).
function(zelt_fuzz_replay entry)
  if(NOT ZELT_TESTS)
    return()
  endif()
  cmake_parse_arguments(R "WORLD" "" "LIBS" ${ARGN})
  set(fuzz ${CMAKE_SOURCE_DIR}/fuzz)
  set(sources ${fuzz}/replay/${entry}_replay_test.cpp ${fuzz}/${entry}_fuzz.cpp)
  zelt_test(${entry}_fuzz_replay SOURCES ${sources} LIBS ${R_LIBS})
  if(R_WORLD)
    target_include_directories(${entry}_fuzz_replay PRIVATE ${fuzz})
    target_link_libraries(${entry}_fuzz_replay PRIVATE zelt_fuzzworld)
  endif()
endfunction()

# zelt_system_module(<name> [SHARED] <sources...>)
# A module the debugger side loads by name from System/Lib: "<name>.so"
# exactly, so "one level up" from it is System and "two levels up" the root,
# where bin holds the platform libraries it finds through its run path.
# SHARED: a library the other modules there also link.
set(ZELT_SYSTEM_LIB "${ZELT_ROOT}/System/Lib")
function(zelt_system_module name)
  set(kind MODULE)
  set(sources ${ARGN})
  if(ARGV1 STREQUAL "SHARED")
    set(kind SHARED)
    list(POP_FRONT sources)
  endif()
  add_library(${name} ${kind} ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY "${ZELT_SYSTEM_LIB}"
                                           BUILD_RPATH "$ORIGIN/../../bin" INSTALL_RPATH "$ORIGIN/../../bin")
endfunction()

# zelt_addin(<name> SOURCES <files...> [LIBS <libs...>] [OUTPUT_NAME <file name>]
#            [DIRECTORY <folder>] [BUILD_RPATH <folders...>] [INSTALL_RPATH <folder>])
# An add-in: a COM server module the host (or the wizard or settings page
# that loads it) finds by file name, "<name>.so" with no "lib" prefix, in
# the run tree's bin unless DIRECTORY names another folder, with its
# type-library manifest beside it.  LIBS are linked privately; the run
# paths are the build's unless given (a module outside bin names bin).
function(zelt_addin name)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "OUTPUT_NAME;DIRECTORY;INSTALL_RPATH" "SOURCES;LIBS;BUILD_RPATH")
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  set(A_LIBRARY_OUTPUT_DIRECTORY "${A_DIRECTORY}")
  foreach(property OUTPUT_NAME LIBRARY_OUTPUT_DIRECTORY BUILD_RPATH INSTALL_RPATH)
    if(A_${property})
      set_target_properties(${name} PROPERTIES ${property} "${A_${property}}")
    endif()
  endforeach()
  zelt_typelib(${name})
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

# zelt_unity_batches(<folder>)
# Gives every program, shared library and module defined in <folder> and
# below unity batches of ZELT_UNITY_BATCH_LINKED sources.
function(zelt_unity_batches dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZELT_UNITY_BATCH_LINKED})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zelt_unity_batches("${subdir}")
  endforeach()
endfunction()

# zelt_hot_sources(<files...>)
# Sources whose loops run for every frame a display shows or every look a
# test takes (pixel composition, the window description): the Develop type
# compiles them optimised, as -Og leaves their inner loops slow.  Such a
# source is compiled on its own, outside the unity batches.
function(zelt_hot_sources)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Develop>:-O3>)
    set_property(SOURCE ${source} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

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
