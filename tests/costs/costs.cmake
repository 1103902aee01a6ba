# The slowest cases and the seconds each took in a full run (ctest -j 14),
# costs.txt.  A tree without cost data of its own (a fresh build) would
# start its cases in the order they are declared and leave long ones to the
# end, while the other cores idle; with these costs ctest starts them first
# (the costs it records of its own runs refine them).  A name no longer
# defined is passed over.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/costs.txt" rows)
foreach(row IN LISTS rows)
  if(row MATCHES "^([0-9.]+) (.+)$")
    set_tests_properties("${CMAKE_MATCH_2}" PROPERTIES COST ${CMAKE_MATCH_1})
  endif()
endforeach()
