# Packages of the Windows program, made by cpack: a 64-bit NSIS installer
# (licence page, Start menu entry, the offer to put the folder on PATH,
# uninstaller) and a zip of the programs, the batch program's manual and the
# licence, all in one folder.
#   cpack -G "NSIS64;ZIP" (or scripts/build-windows.sh)
install(TARGETS tessavo RUNTIME DESTINATION .)
# The batch program installs itself to CMAKE_INSTALL_BINDIR, which the top
# CMakeLists.txt makes the top of the folder on Windows: beside tessavo.exe.
if(TARGET tessavo-batch)
  # Its manual page as a page that a browser opens on Windows, where there
  # is no man. groff -Thtml comes with Debian's groff (not groff-base);
  # -k reads the page's UTF-8 (the degree sign). The line groff writes with
  # the time of the run is dropped, so that the same page gives the same file.
  find_program(GROFF_PROGRAM groff REQUIRED)
  set(TESSAVO_BATCH_MANUAL ${CMAKE_BINARY_DIR}/tessavo-batch.html)
  add_custom_command(
    OUTPUT ${TESSAVO_BATCH_MANUAL}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF_PROGRAM} -DPAGE=${PROJECT_SOURCE_DIR}/docs/man/tessavo-batch.1
            -DOUTPUT=${TESSAVO_BATCH_MANUAL} -P ${PROJECT_SOURCE_DIR}/cmake/man_to_html.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/tessavo-batch.1 ${PROJECT_SOURCE_DIR}/cmake/man_to_html.cmake
    COMMENT "Formatting the manual page of tessavo-batch as HTML"
    VERBATIM)
  add_custom_target(tessavo_batch_manual ALL DEPENDS ${TESSAVO_BATCH_MANUAL})
  install(FILES ${TESSAVO_BATCH_MANUAL} DESTINATION .)
endif()
# The MIT licence asks that its text go with every copy: beside the program
# (with the extension that Windows opens in a text editor) and on the
# installer's licence page. Without this CPack would show CMake's own
# licence there.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME "Tessavo")
set(CPACK_PACKAGE_VENDOR "Tessavo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tessavo калькулятор: бюджет мощности оптической линии")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tessavo")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR "NSIS64;ZIP")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The Start menu entry: the program under its caption.
set(CPACK_PACKAGE_EXECUTABLES "tessavo" "Tessavo калькулятор")
# ...which is at the top of the folder, not in cpack's default bin.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "Tessavo калькулятор")
set(CPACK_NSIS_PACKAGE_NAME "Tessavo калькулятор")
set(CPACK_NSIS_INSTALLED_ICON_NAME "tessavo.exe")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Debian's makensis makes 32-bit x86 installers by default, which a 64-bit
# Windows runs but a 64-bit-only Wine does not: the installer is built for
# amd64, whose stubs the package ships.
#
# The offer to put the folder on PATH, and its undoing, are in
# windows_path.nsh (a checkbox on the finish page; /ADDTOPATH when silent).
# The PATH that cpack's own option (CPACK_NSIS_MODIFY_PATH) edits is the
# folder's bin, where nothing of ours is.
set(CPACK_NSIS_DEFINES "Unicode true\n  Target amd64-unicode\n  !include '${PROJECT_SOURCE_DIR}/cmake/windows_path.nsh'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call TessavoPathFromCommandLine")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.TessavoRemoveFolderFromPath")
include(CPack)
