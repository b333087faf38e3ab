# Links `consumer` to `dll` through a delay-import library made from `def`
# (the functions it uses): the DLL loads when one of them is first called,
# not with the program, which under Wine spares the window's start its load.
function(vantrel_delay_import consumer dll def)
  get_filename_component(name ${dll} NAME_WE)
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${name}_delay.a)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${CMAKE_CURRENT_SOURCE_DIR}/${def} --dllname ${dll}
            --output-delaylib ${library}
    DEPENDS ${def}
    VERBATIM)
  add_custom_target(vantrel_${name}_delay DEPENDS ${library})
  add_dependencies(${consumer} vantrel_${name}_delay)
  target_link_libraries(${consumer} PUBLIC ${library})
endfunction()
