# The real zelt of this build's run tree on a private Xvfb, driven by the
# user road harness (compiled in from tests/gui); a GoogleTest program with
# its own main.  vornrun's library is the peer of a run on the simulator.
if(TARGET ztestkit AND TARGET GTest::gtest)
  if(TARGET guiharness)
    set(GUI_WAITS_HARNESS guiharness)
  else()
    # The harness as the road builds it where the tests are not built (a
    # library of its own: its X headers and the layer's do not meet).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(GUI_WAITS_X11 REQUIRED IMPORTED_TARGET x11 xtst)
    add_library(gui_waits_harness STATIC ${CMAKE_SOURCE_DIR}/tests/gui/harness.cpp)
    target_include_directories(gui_waits_harness PUBLIC ${CMAKE_SOURCE_DIR}/tests/gui)
    target_link_libraries(gui_waits_harness PUBLIC ztestkit GTest::gtest PRIVATE zgdi PkgConfig::GUI_WAITS_X11)
    target_compile_definitions(gui_waits_harness PRIVATE ZELT_BIN_DIR="${ZELT_BIN}")
    set(GUI_WAITS_HARNESS gui_waits_harness)
  endif()
  target_link_libraries(gui_waits_bench PRIVATE ${GUI_WAITS_HARNESS} zui vornrun_support)
  target_compile_definitions(gui_waits_bench PRIVATE ZELT_BIN="${ZELT_BIN}" ZELT_VORNRUN="$<TARGET_FILE:vornrun>")
  add_dependencies(gui_waits_bench zelt regserver HistView histview_addin_HistViewRES dist_config PilotWizard
                   PilotWizard_PilotWizardRES qrdrive qrhex vorn_libraries vornrun)
else()
  message(STATUS "gui_waits_bench needs GoogleTest for the road harness: not built")
  set_target_properties(gui_waits_bench PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
