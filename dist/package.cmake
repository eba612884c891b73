# `make package`: a Debian package of whatever `cmake --install` installs, built by CPack
# from the optimised tree. The version is the project's; dpkg-shlibdeps finds the libraries
# the programs need; the programs are stripped and their debug symbols go to a -dbgsym
# package beside it. dist/debian/finish-package.cmake adds what Debian asks of every
# package (the copyright file, a changelog, compressed man pages) to the staged files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR "The Kestrova developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(KESTROVA_PACKAGE_MAINTAINER "Kestrova developers <kestrova@kestrova.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${KESTROVA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of the films kept on optical discs")
# The extended description: CPack puts the summary above it, indents every line by one
# blank and turns the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kestrova keeps a catalog of the films on CDs, DVDs and Blu-ray discs. Open a
film (AVI, Matroska, MP4, MPEG, VOB, WMV, Ogg, WebM and others, or a DVD-Video
folder) and Kestrova reads its size, duration, resolution, codecs, bitrates and
bits per pixel; add the disc's name, type and rip quality and the film is filed
under that disc. Whole discs can be added in one pass, films keep a strip of
frames, and the collection is shown in statistics with charts, a list of
duplicates and a page to browse. The catalog is one compressed file.

The package holds the desktop program (in Russian) and the command-line tool
kestrova-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time, so dpkg-shlibdeps cannot see them; the
# Russian texts of Qt's own dialogs and the two web buttons are wanted, not needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/finish-package.cmake)
# The variables of this file reach the pre-build script through CPackConfig.cmake.
set(CPACK_KESTROVA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_KESTROVA_MAINTAINER ${KESTROVA_PACKAGE_MAINTAINER})
include(CPack)
