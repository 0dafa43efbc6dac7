# Packages made by CPack from the install rules: a Debian package on Linux
# (cpack -G DEB, or `make package`), a zip archive for Windows builds.
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The tolvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converter of J&P HOTLINE capture logs into PC-VAN log records")
set(TOLVANE_PACKAGE_MAINTAINER "The tolvane developers <tolvane@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${TOLVANE_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvane-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # tolvane_VERSION_ARCH.deb, as Debian names them.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOLVANE_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The long description, under the summary line; CPack indents each of
  # its lines by one space in the control file.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "tolvane reads the Shift JIS capture log that a terminal program recorded
during sessions on the J&P HOTLINE bulletin-board service and writes every
message shown in full (mail, discussion-corner messages, file-library
entries, the usage statement, login announcements) as a record in the
PC-VAN log format or the VUEBOX virtual format, so that old captures can
be read in log viewers. Output is Shift JIS with CR LF line ends; read it
on a UTF-8 terminal through iconv or nkf.")
  # Dependencies on libc6 and libstdc++6 computed by dpkg-shlibdeps
  # (package dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "nkf")
endif()

include(CPack)
