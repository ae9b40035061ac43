# Installing: the program, its desktop entry and its icon, where a Linux
# desktop looks for them, so that it starts from the menu.
#   cmake --install build [--prefix DIR]
include(GNUInstallDirs)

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
                 \"${CMAKE_CURRENT_BINARY_DIR}/install/tessavo.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/install/tessavo.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
