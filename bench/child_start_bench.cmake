# The bench switches between the layer's two child starts (process_internal.h).
target_include_directories(child_start_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/win/src)
