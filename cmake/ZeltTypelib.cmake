# zelt_typelib(<target>)
#
# Gives a COM server library built with the server kit (com/server.h) its
# type-library manifest: after each link, tlbgen loads the new library,
# reads its class table (ZeltComServerInfo) and writes "<Name>.tlb" beside
# "<Name>.so" (format in platform/oleaut/include/oleaut/typelib.h).  The
# manifest is thus made from the same declarations as the code.
function(zelt_typelib target)
  add_dependencies(${target} tlbgen)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tlbgen> $<TARGET_FILE:${target}>
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.tlb
    COMMENT "Writing the type library manifest of ${target}"
    VERBATIM)
endfunction()
