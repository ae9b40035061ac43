# The program's icon, one 160x101 picture in 256 colours drawn by
# draw_icon.py beside it. Embedded, it is :/tessavo/tessavo.png.
set(TESSAVO_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TESSAVO_ICON_PNG ${CMAKE_CURRENT_LIST_DIR}/tessavo.png)

function(tessavo_embed_icon target)
  qt_add_resources(${target} tessavo_icon
    PREFIX /tessavo
    BASE ${TESSAVO_RESOURCES_DIR}
    FILES ${TESSAVO_ICON_PNG})
endfunction()
