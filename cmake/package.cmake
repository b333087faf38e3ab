# The Debian package (cpack -G DEB; scripts/package.sh builds it). The
# libraries come from dpkg-shlibdeps; what the programs load at run time
# without linking it is named here.
set(VANTREL_PACKAGE_MAINTAINER "Vantrel developers <developers@vantrel.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure and maintain a LAN-attached I/O alarm unit")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel is a desktop tool (Qt 6, Japanese texts) that reads all of a small\n"
    "I/O alarm unit's parameters over the local network, shows the setting groups\n"
    "the unit reports (buzzer linkage, PING monitor, NTP servers, clock, event\n"
    "log) and writes changed settings back. It compares and sets the unit's clock,\n"
    "sounds its buzzer, and fetches, saves and deletes its event log.\n"
    "\n"
    "The package also holds vantrel-cli, the same operations for scripts on one\n"
    "unit or many at once, and vantrel-devsim, a simulated unit for trying them.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins (X11, Wayland) at run time: without them the
# window cannot open. Qt's own texts (the save dialog, the message boxes'
# buttons, the edits' menu) come from its Japanese translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Every text of the window is Japanese; without a CJK font it shows boxes. A
# recommendation, so a machine that only runs the simulator can leave it out.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
