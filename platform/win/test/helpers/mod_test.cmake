# ModTest.so: the library of the module and version tests, with a version
# record in two languages; ModVerProg: a program with a version record.
add_library(ModTest MODULE ${CMAKE_CURRENT_LIST_DIR}/mod_test.cpp)
target_link_libraries(ModTest PRIVATE zwin)
set_target_properties(ModTest PROPERTIES PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
zelt_version_info(ModTest
  FILE_VERSION 1.2.3.4
  PRODUCT_VERSION 5.6.7.8
  FILE_FLAGS 0x2
  STRINGS
    040904B0
      ProductName "Module Test"
      ProductVersion "5.6.7.8"
      FileVersion "1.2.3.4"
      FileDescription "Test library\twith \"quotes\", a back\\slash"
      CompanyName "Zelt Test Works"
      LegalCopyright "Copyright (C) 2024"
      Comments ""
    041103A4
      ProductName "モジュール試験"
      FileVersion "1.2.3.4")

# ModStays.so: the same library, which the loader never unmaps once loaded.
add_library(ModStays MODULE ${CMAKE_CURRENT_LIST_DIR}/mod_test.cpp)
target_link_libraries(ModStays PRIVATE zwin)
target_link_options(ModStays PRIVATE "LINKER:-z,nodelete")
set_target_properties(ModStays PROPERTIES PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")

add_executable(ModVerProg ${CMAKE_CURRENT_LIST_DIR}/mod_verprog.cpp)
set_target_properties(ModVerProg PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
zelt_version_info(ModVerProg
  FILE_VERSION 3.0
  PRODUCT_VERSION 3.1.0.9
  TRANSLATION 0409 0000
  STRINGS 04090000 FileVersion "3.0")

if(TARGET zwin_test)
  add_dependencies(zwin_test ModTest ModStays ModVerProg)
endif()
