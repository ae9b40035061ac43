# Packages of the Windows program, made by cpack: a 64-bit NSIS installer
# (licence page, Start menu entry, uninstaller) and a zip of the program and
# its licence.
#   cpack -G "NSIS64;ZIP" (or scripts/build-windows.sh)
install(TARGETS tessavo RUNTIME DESTINATION .)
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
set(CPACK_NSIS_DISPLAY_NAME "Tessavo калькулятор")
set(CPACK_NSIS_PACKAGE_NAME "Tessavo калькулятор")
set(CPACK_NSIS_INSTALLED_ICON_NAME "tessavo.exe")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Debian's makensis makes 32-bit x86 installers by default, which a 64-bit
# Windows runs but a 64-bit-only Wine does not: the installer is built for
# amd64, whose stubs the package ships.
set(CPACK_NSIS_DEFINES "Unicode true\n  Target amd64-unicode")
include(CPack)
