# Installing the tool as a desktop program beside the programs themselves: their
# man pages, the desktop entry, the icon in the hicolor theme, the AppStream
# metainfo, and the copyright and changelog. Included from the top-level
# CMakeLists.txt after every program's target exists.
include(GNUInstallDirs)

set(VANTREL_APP_ID org.vantrel.Vantrel)
set(VANTREL_SCREENSHOT_URL "https://vantrel.invalid/screenshots/vantrel-connected.png"
    CACHE STRING "Where software centres fetch data/screenshots/vantrel-connected.png from")
set(vantrel_data ${PROJECT_SOURCE_DIR}/data)
set(vantrel_staged ${PROJECT_BINARY_DIR}/data)
# The desktop's icon sizes (hicolor theme); the SVG serves every other size.
set(vantrel_icon_sizes 16 22 24 32 48 64 128 256)

# The release on top of the changelog: the metainfo and the man pages carry
# its version and date, and its version must be the project's.
file(STRINGS ${vantrel_data}/debian/changelog release_line LIMIT_COUNT 1)
file(STRINGS ${vantrel_data}/debian/changelog release_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "^vantrel \\(([^)]+)\\)" release_match "${release_line}")
set(VANTREL_RELEASE_VERSION "${CMAKE_MATCH_1}")
if(NOT VANTREL_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/debian/changelog starts with version '${VANTREL_RELEASE_VERSION}', "
                      "the project is ${PROJECT_VERSION}: add an entry for this release")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
string(REGEX MATCH ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " release_match
             "${release_trailer}")
set(release_day "${CMAKE_MATCH_1}")
set(release_year "${CMAKE_MATCH_3}")
list(FIND months "${CMAKE_MATCH_2}" month_index)
if(NOT release_match OR month_index LESS 0)
  message(FATAL_ERROR "data/debian/changelog: no date in the top entry's trailer line")
endif()
math(EXPR month "${month_index} + 1" OUTPUT_FORMAT DECIMAL)
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${release_day}")
set(VANTREL_RELEASE_DATE "${release_year}-${month}-${day}")

# The programs (each installs itself into bin beside its target), each with
# its man page data/man/<program>.1.in.
set(vantrel_programs)
foreach(program vantrel vantrel-devsim vantrel-cli)
  if(TARGET ${program})
    list(APPEND vantrel_programs ${program})
  endif()
endforeach()

set(vantrel_install_data)
foreach(program ${vantrel_programs})
  set(page_source ${vantrel_data}/man/${program}.1.in)
  if(NOT EXISTS ${page_source})
    message(WARNING "${program} has no man page (data/man/${program}.1.in)")
    continue()
  endif()
  configure_file(${page_source} ${vantrel_staged}/man/${program}.1 @ONLY)
  add_custom_command(
    OUTPUT ${vantrel_staged}/man/${program}.1.gz
    COMMAND gzip -9 -n -f -k ${vantrel_staged}/man/${program}.1
    DEPENDS ${vantrel_staged}/man/${program}.1
    COMMENT "Compressing the man page of ${program}")
  list(APPEND vantrel_install_data ${vantrel_staged}/man/${program}.1.gz)
  install(FILES ${vantrel_staged}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

add_custom_command(
  OUTPUT ${vantrel_staged}/changelog.gz
  COMMAND gzip -9 -n -c ${vantrel_data}/debian/changelog > ${vantrel_staged}/changelog.gz
  DEPENDS ${vantrel_data}/debian/changelog
  COMMENT "Compressing the changelog")
list(APPEND vantrel_install_data ${vantrel_staged}/changelog.gz)
install(FILES ${vantrel_staged}/changelog.gz ${vantrel_data}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET vantrel AND NOT WIN32)
  # The PNGs are rendered at build time from the picture the window shows.
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/render-icon ${PROJECT_BINARY_DIR}/tools/render-icon)
  set(icon_pngs)
  foreach(size ${vantrel_icon_sizes})
    set(png ${vantrel_staged}/icons/${size}x${size}/apps/${VANTREL_APP_ID}.png)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_pngs}
    COMMAND vantrel-render-icon ${vantrel_staged}/icons ${VANTREL_APP_ID} ${vantrel_icon_sizes}
    DEPENDS vantrel-render-icon ${vantrel_data}/icons/vantrel.svg
    COMMENT "Rendering the application icon's PNG sizes")
  list(APPEND vantrel_install_data ${icon_pngs})
  install(FILES ${vantrel_data}/icons/vantrel.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VANTREL_APP_ID}.svg)

  install(FILES ${vantrel_data}/${VANTREL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  list(TRANSFORM vantrel_programs PREPEND "<binary>" OUTPUT_VARIABLE binaries)
  list(TRANSFORM binaries APPEND "</binary>")
  list(JOIN binaries "\n    " VANTREL_PROVIDED_BINARIES)
  configure_file(${vantrel_data}/${VANTREL_APP_ID}.metainfo.xml.in
                 ${vantrel_staged}/${VANTREL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${vantrel_staged}/${VANTREL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Everything the install takes, for builds that make only what they install
# (scripts/package.sh).
add_custom_target(vantrel_install_data ALL DEPENDS ${vantrel_install_data})
add_custom_target(vantrel_package_parts DEPENDS ${vantrel_programs} vantrel_install_data)
