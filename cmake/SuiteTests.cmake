# Run by CTest when it starts (a test-include file of zelt_test's
# WHOLE_SUITES): lists the program's cases and registers one test per case,
# `<Suite>.<Case>`, but for the suites named in WHOLE, which get one test
# each, `<Suite>` running `--gtest_filter=<Suite>.*`; all with the
# properties gtest_discover_tests gives.  The list is written anew only when
# the program is newer than it.
#   -D EXE=<program> -D LIST=<cmake file written> -D WORKDIR=<folder>
#   -D TIMEOUT=<s> -D ENV=<list> -D ENVMOD=<list> -D PROPS=<extra properties>
#   -D WHOLE=<suite,suite,...>
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${EXE}")
  return()
endif()
if(EXISTS "${LIST}" AND NOT "${EXE}" IS_NEWER_THAN "${LIST}")
  return()
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(WRITE "${LIST}" "add_test(${EXE}_NOT_LISTED \"${EXE}\" --gtest_list_tests)\n")
  return()
endif()
string(REPLACE "," ";" whole "${WHOLE}")
string(REPLACE "\n" ";" lines "${listed}")
set(body "")
set(suite "")
macro(register test filter)
  string(APPEND body "add_test([==[${test}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
                     "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" TIMEOUT ${TIMEOUT}"
                     " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]"
                     " ENVIRONMENT [==[${ENV}]==] ENVIRONMENT_MODIFICATION [==[${ENVMOD}]==] ${PROPS})\n")
endmacro()
foreach(line IN LISTS lines)
  # A suite's line ends with "." (a parameterised one may carry a comment);
  # its cases follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite IN_LIST whole)
      register("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "" AND NOT suite IN_LIST whole)
    register("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${LIST}" "${body}")
