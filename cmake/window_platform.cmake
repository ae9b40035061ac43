# What the window layer takes from the X11 platform: the application object
# reads X11 close requests for windows that a modal box blocks, which Qt
# alone would drop. Without libxcb's headers the layer builds without it.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(XCB QUIET IMPORTED_TARGET GLOBAL xcb)
endif()
if(TARGET forms AND XCB_FOUND)
  target_link_libraries(forms PRIVATE PkgConfig::XCB)
  target_compile_definitions(forms PRIVATE FORMS_HAVE_XCB)
endif()
