# The resources of the Windows program: its icon MAINICON (converted from
# the picture at build time), a version resource and a manifest that
# declares it DPI-aware, in one resource script, TESSAVO_RC. The start-up
# probe (bench/win32) carries the same.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TESSAVO_ICO ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.ico)
set(TESSAVO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.manifest)
set(TESSAVO_RC ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.rc)
add_custom_command(
  OUTPUT ${TESSAVO_ICO}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/calc/resources/png_to_ico.py
          ${PROJECT_SOURCE_DIR}/calc/resources/tessavo.png ${TESSAVO_ICO}
  DEPENDS ${PROJECT_SOURCE_DIR}/calc/resources/png_to_ico.py ${PROJECT_SOURCE_DIR}/calc/resources/tessavo.png
  COMMENT "Converting the program's picture to its icon")
configure_file(${PROJECT_SOURCE_DIR}/calc/resources/tessavo.manifest ${TESSAVO_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/calc/resources/tessavo.rc.in ${TESSAVO_RC} @ONLY)
set_source_files_properties(${TESSAVO_RC} PROPERTIES OBJECT_DEPENDS "${TESSAVO_ICO};${TESSAVO_MANIFEST}")
