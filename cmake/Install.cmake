# Installs the programs like any desktop program (the menu entry, icon, manual
# pages and AppStream metadata on free desktops) and packs them for Debian.

include(GNUInstallDirs)

install(TARGETS vantreo vantreo-simulate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(VantreoDist ${PROJECT_SOURCE_DIR}/dist)
# The desktop's name of the program: menu entry, icon and metadata agree on it.
set(VantreoDesktopId org.vantreo.Vantreo)

if(UNIX AND NOT APPLE)
  # Manual pages carry the version and release date; Debian wants them compressed.
  find_program(VANTREO_GZIP gzip)
  set(Manuals)
  foreach(Page vantreo.1 vantreo-simulate.1)
    configure_file(${VantreoDist}/${Page}.in ${PROJECT_BINARY_DIR}/dist/${Page} @ONLY)
    if(VANTREO_GZIP)
      add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/dist/${Page}.gz
        COMMAND ${VANTREO_GZIP} -9nkf ${PROJECT_BINARY_DIR}/dist/${Page}
        DEPENDS ${PROJECT_BINARY_DIR}/dist/${Page}
        COMMENT "Compressing the manual page ${Page}"
        VERBATIM)
      list(APPEND Manuals ${PROJECT_BINARY_DIR}/dist/${Page}.gz)
    else()
      list(APPEND Manuals ${PROJECT_BINARY_DIR}/dist/${Page})
    endif()
  endforeach()
  add_custom_target(vantreo_manuals ALL DEPENDS ${Manuals})
  install(FILES ${Manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  install(FILES ${VantreoDist}/${VantreoDesktopId}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${VantreoDist}/${VantreoDesktopId}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/dist/${VantreoDesktopId}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/dist/${VantreoDesktopId}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(IconTheme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${VantreoDist}/icons/${VantreoDesktopId}.svg DESTINATION ${IconTheme}/scalable/apps)
  install(DIRECTORY ${VantreoDist}/icons/hicolor/ DESTINATION ${IconTheme} FILES_MATCHING
          PATTERN "*.png")

  # Under the package's name, as Debian keeps documents.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/exports.md
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantreo)
endif()

set(VANTREO_PACKAGE_MAINTAINER "Vantreo developers <vantreo@localhost>"
    CACHE STRING "Who answers for the package: name and e-mail address")

# cpack -G DEB: the package's dependencies are read off the programs'
# libraries (dpkg-shlibdeps), plus the Qt platform plugins the window opens
# with, which no library links.
set(CPACK_PACKAGE_NAME vantreo)
set(CPACK_PACKAGE_VENDOR "Vantreo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "see how well each antenna of a weather-satellite station hears the sky")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantreo reads the recorded passes of polar-orbiting weather satellites that a
ground station keeps, one folder per antenna, and shows per antenna two polar
maps of the signal-to-noise ratio by sky position and three charts that compare
all antennas by ground distance, elevation and azimuth. It writes the maps as
BMP files and a horizon file per antenna, exports horizons, curves and maps for
other software, and has a batch mode for scripts. vantreo-simulate writes
simulated recordings to try it on.")
set(CPACK_PACKAGE_CONTACT "${VANTREO_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VANTREO_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
