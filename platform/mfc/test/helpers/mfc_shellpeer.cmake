# mfc_shellpeer: the running instance of the DDE hand-over tests.
if(NOT ZELT_TESTS)
  return()
endif()
add_executable(mfc_shellpeer ${CMAKE_CURRENT_LIST_DIR}/mfc_shellpeer.cpp)
target_link_libraries(mfc_shellpeer PRIVATE zmfc)
set_target_properties(mfc_shellpeer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET zmfc_test)
  # The hand-over test also starts the window broker's peer (a hung window).
  add_dependencies(zmfc_test mfc_shellpeer ui_peer)
endif()
