# The Windows program: tessavo.exe, a GUI program with its icon MAINICON
# (converted from the picture at build time), a version resource and a
# manifest that declares it DPI-aware; linked statically (the toolchain
# file), stripped, so that the one .exe runs alone.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TESSAVO_ICO ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.ico)
set(TESSAVO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.manifest)
add_custom_command(
  OUTPUT ${TESSAVO_ICO}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/calc/resources/png_to_ico.py
          ${PROJECT_SOURCE_DIR}/calc/resources/tessavo.png ${TESSAVO_ICO}
  DEPENDS ${PROJECT_SOURCE_DIR}/calc/resources/png_to_ico.py ${PROJECT_SOURCE_DIR}/calc/resources/tessavo.png
  COMMENT "Converting the program's picture to its icon")
configure_file(${PROJECT_SOURCE_DIR}/calc/resources/tessavo.manifest ${TESSAVO_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/calc/resources/tessavo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.rc PROPERTIES
  OBJECT_DEPENDS "${TESSAVO_ICO};${TESSAVO_MANIFEST}")

add_executable(tessavo WIN32 main.cpp ${CMAKE_CURRENT_BINARY_DIR}/resources/tessavo.rc)
target_link_libraries(tessavo PRIVATE calc)
target_link_options(tessavo PRIVATE -s)

include(${PROJECT_SOURCE_DIR}/cmake/windows_package.cmake OPTIONAL)
