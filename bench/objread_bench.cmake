# The Vorn reader module's family part completes the core.
target_sources(objread_bench PRIVATE ${CMAKE_SOURCE_DIR}/symbols/objread/family/vorn.cpp
               ${CMAKE_SOURCE_DIR}/symbols/objread/family/vornfamily.cpp
               ${CMAKE_SOURCE_DIR}/symbols/objread/family/mcutable.cpp)
target_include_directories(objread_bench PRIVATE ${CMAKE_SOURCE_DIR}/symbols/objread/family)
target_link_libraries(objread_bench PRIVATE objread_core)
