# The installer's side picture (its welcome and finish pages): the
# application icon on a light ground, 164x314 pixels as those pages lay it
# out, written as a 24-bit BMP, the one format they take. Run with cmake -P:
#   -DRSVG_CONVERT= -DPNGTOPNM= -DPPMTOBMP= (the tools) -DSVG= (the icon)
#   -DOUTPUT= (the BMP)
execute_process(
  COMMAND ${RSVG_CONVERT} --width 112 --height 112 --page-width 164 --page-height 314
          --left 26 --top 48 --background-color "#dde7f1" ${SVG}
  COMMAND ${PNGTOPNM}
  COMMAND ${PPMTOBMP} -quiet -bpp 24
  OUTPUT_FILE ${OUTPUT}.part
  RESULTS_VARIABLE statuses
  ERROR_VARIABLE errors)
if(NOT statuses STREQUAL "0;0;0")
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "Rendering ${SVG} into ${OUTPUT} failed (${statuses}): ${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
