# zelt_resources(<target> SOURCE <file> OUTPUT <Name>RES [DESTINATION <dir>])
#
# Compiles a resource source (format in platform/README.md, "Resource
# modules") with rescomp into "<Name>RES.res" beside the target's file (or
# in DESTINATION), where LoadLibrary("<Name>RES.DLL") and
# zres::LoadResourceModule find it.  The target depends on it, so building
# the component brings its resource module up to date.
function(zelt_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 R "" "SOURCE;OUTPUT;DESTINATION" "")
  if(R_UNPARSED_ARGUMENTS OR NOT R_SOURCE OR NOT R_OUTPUT)
    message(FATAL_ERROR "zelt_resources(${target} SOURCE <file> OUTPUT <Name>RES [DESTINATION <dir>])")
  endif()
  if(NOT IS_ABSOLUTE "${R_SOURCE}")
    set(R_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/${R_SOURCE}")
  endif()
  if(NOT R_DESTINATION)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(R_DESTINATION ${target} RUNTIME_OUTPUT_DIRECTORY)
    else()
      get_target_property(R_DESTINATION ${target} LIBRARY_OUTPUT_DIRECTORY)
    endif()
    if(NOT R_DESTINATION)
      set(R_DESTINATION "${ZELT_BIN}")
    endif()
  endif()
  set(out "${R_DESTINATION}/${R_OUTPUT}.res")
  add_custom_command(OUTPUT "${out}"
    COMMAND $<TARGET_FILE:rescomp> "${R_SOURCE}" "${out}" "${out}.d"
    DEPENDS rescomp "${R_SOURCE}"
    DEPFILE "${out}.d"
    COMMENT "Compiling the resource module ${R_OUTPUT}.res"
    VERBATIM)
  add_custom_target(${target}_${R_OUTPUT} ALL DEPENDS "${out}")
  add_dependencies(${target} ${target}_${R_OUTPUT})
endfunction()

# zelt_copy_tree(<target> SOURCE <dir> DESTINATION <dir> COMMENT <text>)
#
# Copies a folder of shipped data into the run tree when one of its files
# changed (or one came or went): a build of an unchanged tree copies
# nothing.
function(zelt_copy_tree target)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "SOURCE;DESTINATION;COMMENT" "")
  if(C_UNPARSED_ARGUMENTS OR NOT C_SOURCE OR NOT C_DESTINATION)
    message(FATAL_ERROR "zelt_copy_tree(${target} SOURCE <dir> DESTINATION <dir> COMMENT <text>)")
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${C_SOURCE}/*")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${C_SOURCE}" "${C_DESTINATION}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files}
    COMMENT "${C_COMMENT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
endfunction()
