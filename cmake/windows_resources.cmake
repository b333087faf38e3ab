# The Windows programs' resources: one application icon rendered from the
# same picture as the desktop's PNGs, and for each program a version resource
# (and the window's manifest) from the one template cmake/windows/program.rc.in.
find_program(VANTREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VANTREL_ICOTOOL icotool REQUIRED)

set(icon_dir ${CMAKE_BINARY_DIR}/icon)
set(icon_commands)
foreach(size 16 24 32 48 64 256)
  list(APPEND icon_commands COMMAND ${VANTREL_RSVG_CONVERT} -w ${size} -h ${size}
       -o ${icon_dir}/vantrel-${size}.png ${PROJECT_SOURCE_DIR}/data/icons/vantrel.svg)
endforeach()
# Also the installer's icon.
set(VANTREL_ICO ${icon_dir}/vantrel.ico)
# The largest size is kept as PNG inside the .ico, as Windows reads it.
add_custom_command(
  OUTPUT ${VANTREL_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${icon_commands}
  COMMAND ${VANTREL_ICOTOOL} -c -o ${VANTREL_ICO} ${icon_dir}/vantrel-16.png
          ${icon_dir}/vantrel-24.png ${icon_dir}/vantrel-32.png ${icon_dir}/vantrel-48.png
          ${icon_dir}/vantrel-64.png -r ${icon_dir}/vantrel-256.png
  DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/vantrel.svg
  COMMENT "Rendering the application icon for Windows")
add_custom_target(vantrel_windows_icon DEPENDS ${VANTREL_ICO})

# vantrel_windows_resources(TARGET DESCRIPTION [MANIFEST FILE]): the program
# TARGET gets the icon, the version resource with DESCRIPTION and, when
# given, the manifest FILE.
function(vantrel_windows_resources target description)
  cmake_parse_arguments(arg "" "MANIFEST" "" ${ARGN})
  set(VANTREL_RC_NAME ${target})
  set(VANTREL_RC_DESCRIPTION "${description}")
  set(VANTREL_RC_MANIFEST "")
  set(depends ${VANTREL_ICO})
  if(arg_MANIFEST)
    set(VANTREL_RC_MANIFEST "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${arg_MANIFEST}\"")
    list(APPEND depends ${arg_MANIFEST})
  endif()
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${depends}")
  add_dependencies(${target} vantrel_windows_icon)
endfunction()

if(TARGET vantrel)
  # Common controls 6 (the marquee bar), per-monitor DPI, UTF-8 code page.
  vantrel_windows_resources(vantrel "Vantrel"
    MANIFEST ${PROJECT_SOURCE_DIR}/src/app/windows/vantrel.manifest)
endif()
vantrel_windows_resources(vantrel-cli "Vantrel command-line tool")
vantrel_windows_resources(vantrel-devsim "Vantrel simulated unit")
