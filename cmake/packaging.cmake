# Packages made by CPack from the install rules: a Debian package on Linux
# (cpack -G DEB, or `make package`), a zip archive for Windows builds.
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The tolvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converter of J&P HOTLINE capture logs into PC-VAN log records")
# The Maintainer field of the Debian package and the signature of its
# changelog.  The address is a placeholder, which lintian reports (and the
# package test allows): a packager sets a real one when configuring,
#   cmake --preset release -DTOLVANE_PACKAGE_MAINTAINER="Name <address>"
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
be read in log viewers. Output is Shift JIS with CR LF line ends, and
converted for a UTF-8 terminal; iconv converts the output files. With
--json it writes JSON Lines in UTF-8, which the page installed in
/usr/share/tolvane/viewer shows in a web browser.")
  # Dependencies on libc6 and libstdc++6 computed by dpkg-shlibdeps
  # (package dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The licence, which is MIT's: LICENSE itself in the Windows zip; on other
# systems, in the documentation directory, the copyright file in Debian's
# machine-readable format (where this licence is named Expat) and the
# changelog that a native Debian package carries.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE tolvane_licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" tolvane_copyright "${tolvane_licence}")
  set(tolvane_copyright ${CMAKE_MATCH_1})
  # The licence text proper, each line indented by one space and each
  # empty line written as " .", as the format wants.
  string(FIND "${tolvane_licence}" "Permission is hereby granted" tolvane_at)
  string(SUBSTRING "${tolvane_licence}" ${tolvane_at} -1 tolvane_licence)
  string(STRIP "${tolvane_licence}" tolvane_licence)
  string(REPLACE "\n\n" "\n.\n" tolvane_licence "${tolvane_licence}")
  string(REPLACE "\n" "\n " tolvane_licence " ${tolvane_licence}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
  if(TOLVANE_GZIP)
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
      COMMAND ${TOLVANE_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/changelog
      DEPENDS ${PROJECT_BINARY_DIR}/changelog
      COMMENT "Compressing the changelog"
      VERBATIM)
    add_custom_target(changelog_gz ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES ${PROJECT_BINARY_DIR}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

# The package is made from an installation into a scratch folder, which
# leaves its record there (install_record.cmake): a package gets no such
# record, which an uninstall would take for that of an installation into
# /usr.  The Debian package gets, in its place, the overrides of lintian
# tags that do not apply to it, with their reasons
# (dist/tolvane.lintian-overrides).
set(CPACK_TOLVANE_RECORD ${tolvane_record})
if(NOT WIN32)
  set(CPACK_TOLVANE_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/dist/tolvane.lintian-overrides)
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)

include(CPack)
