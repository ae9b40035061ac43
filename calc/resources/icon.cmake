# The program's icon, one 160x101 picture in 256 colours drawn by
# draw_icon.py beside it. Embedded, it is the resource MAINICON, which the
# application object loads (on Qt, the file :/MAINICON).
find_package(Qt6 REQUIRED COMPONENTS Core)
set(TESSAVO_ICON_PNG ${CMAKE_CURRENT_LIST_DIR}/tessavo.png)

function(tessavo_embed_icon target)
  set_source_files_properties(${TESSAVO_ICON_PNG} PROPERTIES QT_RESOURCE_ALIAS MAINICON)
  qt_add_resources(${target} tessavo_icon
    PREFIX /
    FILES ${TESSAVO_ICON_PNG})
endfunction()
