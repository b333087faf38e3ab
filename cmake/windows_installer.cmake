# The Windows installer (build-windows/vantrel-setup.exe), made with NSIS
# from data/windows/vantrel.nsi: the three programs stripped of their debug
# information (which the build keeps for the tests), the how-to, the licence
# (LICENSE, shown on the licence page and installed beside the programs), the
# side picture of the welcome and finish pages rendered from the application
# icon; the version is this project's.
# Built on demand: cmake --build DIR --target vantrel_installer.
find_program(VANTREL_MAKENSIS makensis)
if(NOT VANTREL_MAKENSIS OR NOT TARGET vantrel)
  return()
endif()
find_program(VANTREL_PNGTOPNM pngtopnm REQUIRED)
find_program(VANTREL_PPMTOBMP ppmtobmp REQUIRED)

set(stage ${CMAKE_BINARY_DIR}/installer)
# The licence installed beside the programs, with Windows' line ends for
# Notepad (the text has no @NAME@ to replace: it is copied as it stands). The
# licence page reads LICENSE itself: under Wine the page's text box turns a
# CR LF pair into two line breaks where the text reaches it in two pieces.
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${licence} ${stage}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

set(side_picture ${stage}/side-picture.bmp)
set(side_picture_script ${PROJECT_SOURCE_DIR}/cmake/windows/side_picture.cmake)
add_custom_command(
  OUTPUT ${side_picture}
  COMMAND ${CMAKE_COMMAND} -DRSVG_CONVERT=${VANTREL_RSVG_CONVERT} -DPNGTOPNM=${VANTREL_PNGTOPNM}
          -DPPMTOBMP=${VANTREL_PPMTOBMP} -DSVG=${PROJECT_SOURCE_DIR}/data/icons/vantrel.svg
          -DOUTPUT=${side_picture} -P ${side_picture_script}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/vantrel.svg ${side_picture_script}
  COMMENT "Rendering the installer's side picture"
  VERBATIM)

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
            -DPUBLISHER=${VANTREL_PUBLISHER} -DSTAGE=${stage} -DLICENCE=${licence}
            -DICON=${VANTREL_ICO} -DOUTFILE=${file} ${nsi}
    DEPENDS ${stage}/vantrel.exe ${stage}/vantrel-cli.exe ${stage}/vantrel-devsim.exe
            ${stage}/README.txt ${stage}/LICENSE.txt ${licence} ${side_picture} ${nsi}
            ${VANTREL_ICO}
    COMMENT "Making the Windows installer ${file}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${file})
endfunction()

vantrel_installer(vantrel_installer ${CMAKE_BINARY_DIR}/vantrel-setup.exe ${PROJECT_VERSION})
# The same programs as an older version, for the check of an upgrade
# (scripts/check-windows-installer.sh).
vantrel_installer(vantrel_installer_older ${CMAKE_BINARY_DIR}/installer-older/vantrel-setup.exe
  0.0.0.1)
