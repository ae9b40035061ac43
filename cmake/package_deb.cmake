# The Debian package: the window program, the batch program, the desktop
# entry, the icon, the manual pages and the package's own documents.
#   cmake --build build --target tessavo tessavo-batch
#   cpack --config build/CPackConfig.cmake -B build/package    # tessavo_<version>_<arch>.deb
# Runtime dependencies come from dpkg-shlibdeps (package dpkg-dev), which
# CPack runs over the binaries (finding them needs the program `file`).
include(GNUInstallDirs)

# A placeholder until the project has an address of its own; lintian wants a
# routable domain here and in the changelog.
set(TESSAVO_PACKAGE_MAINTAINER "Tessavo developers <tessavo@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian wants its documents compressed with gzip -9n (no name, no time),
# so that the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TESSAVO_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/deb)
configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/changelog.in ${TESSAVO_DEB_DIR}/changelog @ONLY)
set(TESSAVO_DEB_GZ "")
foreach(source IN ITEMS
        ${TESSAVO_DEB_DIR}/changelog
        ${PROJECT_SOURCE_DIR}/docs/man/tessavo.1
        ${PROJECT_SOURCE_DIR}/docs/man/tessavo-batch.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${TESSAVO_DEB_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSAVO_DEB_DIR}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${TESSAVO_DEB_DIR}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND TESSAVO_DEB_GZ ${TESSAVO_DEB_DIR}/${name}.gz)
endforeach()
add_custom_target(tessavo_deb_documents ALL DEPENDS ${TESSAVO_DEB_GZ})

install(FILES ${TESSAVO_DEB_DIR}/tessavo.1.gz ${TESSAVO_DEB_DIR}/tessavo-batch.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package: its changelog is changelog.gz, not changelog.Debian.gz.
install(FILES ${TESSAVO_DEB_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/deb/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessavo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TESSAVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "optical power budget calculator for fibre-optic links")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessavo computes whether the power that a transmitter launches, less the
losses of every element along a fibre-optic line and less a margin held in
reserve, still reaches the receiver's sensitivity.

The package holds the calculator window (tessavo), with its desktop entry,
and the batch program tessavo-batch, which runs the same calculation over
many links from a CSV file and writes the results as CSV or JSON, with an
optional HTML report holding a waterfall chart per link.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws its texts in MS Sans Serif from this package; without it
# a scalable face of about the same widths takes its place.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_STRIP_FILES ON)
# The desktop entry names the program and icon by their installed paths,
# written at install time from CMAKE_INSTALL_PREFIX: CPack must install
# under /usr through DESTDIR for those paths to be the package's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the files above; the build tree holds nothing else worth shipping.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
