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
