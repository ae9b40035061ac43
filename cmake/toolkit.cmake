# The toolkit beneath the window layer (forms/), chosen here once for the
# whole build: Qt 6 Widgets, the Win32 API itself on Windows, or the page's
# DOM in a WebAssembly build (emscripten).
#
# FORMS_TOOLKITS lists the toolkits that the layer has an implementation
# for, each in forms/<name>/. The cache variable FORMS_TOOLKIT names the one
# built; it is checked here, and the rest of the build asks the boolean
# FORMS_TOOLKIT_<NAME> (FORMS_TOOLKIT_QT, FORMS_TOOLKIT_WIN32,
# FORMS_TOOLKIT_WEB), which is ON for that one and OFF for the others,
# rather than comparing names.
set(FORMS_TOOLKITS qt win32 web)

if(WIN32)
  set(FORMS_TOOLKIT_DEFAULT win32)
elseif(EMSCRIPTEN)
  set(FORMS_TOOLKIT_DEFAULT web)
else()
  set(FORMS_TOOLKIT_DEFAULT qt)
endif()
set(FORMS_TOOLKIT ${FORMS_TOOLKIT_DEFAULT} CACHE STRING "The toolkit of the window layer: qt, win32 or web")
set_property(CACHE FORMS_TOOLKIT PROPERTY STRINGS ${FORMS_TOOLKITS})

if(NOT FORMS_TOOLKIT IN_LIST FORMS_TOOLKITS)
  list(JOIN FORMS_TOOLKITS ", " known)
  message(FATAL_ERROR "Unknown FORMS_TOOLKIT '${FORMS_TOOLKIT}' (one of: ${known})")
endif()
foreach(toolkit IN LISTS FORMS_TOOLKITS)
  string(TOUPPER ${toolkit} name)
  if(toolkit STREQUAL FORMS_TOOLKIT)
    set(FORMS_TOOLKIT_${name} ON)
  else()
    set(FORMS_TOOLKIT_${name} OFF)
  endif()
endforeach()
