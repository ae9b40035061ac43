# Installing: the program, its desktop entry and its icon, where a Linux
# desktop looks for them, so that it starts from the menu, and its AppStream
# metadata, from which a software centre lists it.
#   cmake --install build [--prefix DIR]
include(GNUInstallDirs)

# The application's identity, a reverse domain name: the name of the desktop
# entry and the id of the AppStream component, which must agree. Like the
# package's maintainer field, it and the home page are placeholders until
# the project has an address of its own; the metadata names its screenshots
# (the files of docs/screenshots) under the home page.
set(TESSAVO_APP_ID "org.example.tessavo" CACHE STRING "Id of the desktop entry and the AppStream component")
set(TESSAVO_HOMEPAGE "https://tessavo.example.org" CACHE STRING "Home page; screenshots/ below it holds the screenshots")

install(TARGETS tessavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The picture is 160x101, not one of the square sizes of an icon theme, so
# it goes where pictures of any size are kept and the entry names its file.
set(TESSAVO_ICON_DIR ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES ${PROJECT_SOURCE_DIR}/calc/resources/tessavo.png DESTINATION ${TESSAVO_ICON_DIR})

# The entry names the installed files by their full paths, which the prefix
# decides only when installing; so it is written at install time.
install(CODE "
  set(TESSAVO_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tessavo\")
  set(TESSAVO_INSTALLED_ICON \"\${CMAKE_INSTALL_PREFIX}/${TESSAVO_ICON_DIR}/tessavo.png\")
  configure_file(\"${PROJECT_SOURCE_DIR}/calc/resources/tessavo.desktop.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/install/${TESSAVO_APP_ID}.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/install/${TESSAVO_APP_ID}.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")

configure_file(${PROJECT_SOURCE_DIR}/calc/resources/tessavo.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/install/${TESSAVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/${TESSAVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
