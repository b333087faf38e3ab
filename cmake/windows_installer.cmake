# The Windows installer (build-windows/vantrel-setup.exe), made with NSIS
# from data/windows/vantrel.nsi: the three programs stripped of their debug
# information (which the build keeps for the tests), the how-to, the licence
# statement of data/debian/copyright; the version is this project's.
# Built on demand: cmake --build DIR --target vantrel_installer.
find_program(VANTREL_MAKENSIS makensis)
if(NOT VANTREL_MAKENSIS OR NOT TARGET vantrel)
  return()
endif()

# The licence page shows the copyright file's statement as it stands: its
# copyright line and the text of its licence paragraph.
set(copyright_file ${PROJECT_SOURCE_DIR}/data/debian/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright_file})
file(READ ${copyright_file} copyright)
if(NOT copyright MATCHES "\nCopyright: ([^\n]*)\nLicense: [^\n]*\n((( [^\n]*)\n)+)")
  message(FATAL_ERROR "${copyright_file}: no Copyright and License paragraph")
endif()
set(copyright_line "Copyright: ${CMAKE_MATCH_1}")
set(licence_lines "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) " "\\1" licence_lines "${licence_lines}")
set(stage ${CMAKE_BINARY_DIR}/installer)
file(CONFIGURE OUTPUT ${stage}/licence.txt CONTENT "${copyright_line}\n\n${licence_lines}" @ONLY
  NEWLINE_STYLE CRLF)

set(nsi ${PROJECT_SOURCE_DIR}/data/windows/vantrel.nsi)
set(strip_commands)
foreach(program vantrel vantrel-cli vantrel-devsim)
  list(APPEND strip_commands COMMAND ${CMAKE_STRIP} -o ${stage}/${program}.exe
       $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(
  OUTPUT ${stage}/vantrel.exe ${stage}/vantrel-cli.exe ${stage}/vantrel-devsim.exe
         ${stage}/README.txt
  ${strip_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/scripts/windows-readme.txt
          ${stage}/README.txt
  DEPENDS vantrel vantrel-cli vantrel-devsim ${PROJECT_SOURCE_DIR}/scripts/windows-readme.txt
  COMMENT "Staging the Windows programs for the installer"
  VERBATIM)

# vantrel_installer(TARGET FILE VERSION): TARGET makes the installer FILE
# that installs the staged programs as VERSION.
function(vantrel_installer target file version)
  get_filename_component(folder ${file} DIRECTORY)
  add_custom_command(
    OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VANTREL_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVERSION=${version}
            -DPUBLISHER=${VANTREL_PUBLISHER} -DSTAGE=${stage} -DICON=${VANTREL_ICO}
            -DOUTFILE=${file} ${nsi}
    DEPENDS ${stage}/vantrel.exe ${stage}/vantrel-cli.exe ${stage}/vantrel-devsim.exe
            ${stage}/README.txt ${stage}/licence.txt ${nsi} ${VANTREL_ICO}
    COMMENT "Making the Windows installer ${file}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${file})
endfunction()

vantrel_installer(vantrel_installer ${CMAKE_BINARY_DIR}/vantrel-setup.exe ${PROJECT_VERSION})
# The same programs as an older version, for the check of an upgrade
# (scripts/check-windows-installer.sh).
vantrel_installer(vantrel_installer_older ${CMAKE_BINARY_DIR}/installer-older/vantrel-setup.exe
  0.0.0.1)
