# The classic dialog face for the page, in two targets that whoever needs
# them includes this file for (it defines each once):
#
# dialog_face: the strikes' measures in C++ (dialog_face.h), toolkit-free,
#   built for any target.
# dialog_face_fonts: the strikes of 13, 16 and 20 pixels per em as outline
#   fonts, made at build time by pixel_font.py with the host's
#   /usr/bin/python3 (python3-fonttools, python3-brotli) into
#   DIALOG_FACE_FONT_DIR as tessavo-dialog-<ppem>.woff2, family
#   "Tessavo Dialog <ppem>"; made in native and emscripten builds, where a
#   page is served, and not in the other cross builds. WOFF2 is the smaller served file: about 6-7 KB
#   a strike, against 9-11 KB for the TrueType file gzipped.

if(NOT TARGET dialog_face)
  add_library(dialog_face STATIC ${CMAKE_CURRENT_LIST_DIR}/dialog_face.cpp)
  target_include_directories(dialog_face PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(dialog_face PUBLIC cxx_std_20)
endif()

if(NOT TARGET dialog_face_fonts AND (NOT CMAKE_CROSSCOMPILING OR EMSCRIPTEN))
  set(DIALOG_FACE_SOURCE_FONT "/usr/share/wine/fonts/ms_sans_serif.ttf"
      CACHE FILEPATH "The bitmap font file the dialog face's outline fonts are made from")
  if(NOT EXISTS ${DIALOG_FACE_SOURCE_FONT})
    message(FATAL_ERROR "${DIALOG_FACE_SOURCE_FONT} is missing: install Debian's fonts-wine, "
                        "or name the file in DIALOG_FACE_SOURCE_FONT")
  endif()
  set(DIALOG_FACE_FONT_DIR ${CMAKE_BINARY_DIR}/dialog_face_fonts
      CACHE INTERNAL "Where dialog_face_fonts writes the dialog face's fonts")
  set(DIALOG_FACE_STRIKES 13 16 20 CACHE INTERNAL "The strikes made into fonts, by pixels per em")
  set(dialog_face_script ${CMAKE_CURRENT_LIST_DIR}/pixel_font.py)
  set(dialog_face_font_files)
  foreach(dialog_face_ppem IN LISTS DIALOG_FACE_STRIKES)
    set(dialog_face_font ${DIALOG_FACE_FONT_DIR}/tessavo-dialog-${dialog_face_ppem}.woff2)
    add_custom_command(OUTPUT ${dialog_face_font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${DIALOG_FACE_FONT_DIR}
      COMMAND /usr/bin/python3 ${dialog_face_script} --source ${DIALOG_FACE_SOURCE_FONT} --ppem ${dialog_face_ppem}
              --family "Tessavo Dialog ${dialog_face_ppem}" --out ${dialog_face_font}
      DEPENDS ${dialog_face_script} ${DIALOG_FACE_SOURCE_FONT}
      COMMENT "The dialog face's ${dialog_face_ppem}-pixel strike as an outline font"
      VERBATIM)
    list(APPEND dialog_face_font_files ${dialog_face_font})
  endforeach()
  add_custom_target(dialog_face_fonts ALL DEPENDS ${dialog_face_font_files})
endif()
