# Run by CPack on the installation it has made into its scratch folder,
# before the package is made of it (CPACK_PRE_BUILD_SCRIPTS, set in
# packaging.cmake): takes the installation's record out, and puts the
# Debian package's lintian overrides in.
set(tolvane_staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(REMOVE "${tolvane_staging}/${CPACK_TOLVANE_RECORD}")
if(CPACK_TOLVANE_LINTIAN_OVERRIDES)
  file(READ "${CPACK_TOLVANE_LINTIAN_OVERRIDES}" tolvane_overrides)
  file(WRITE "${tolvane_staging}/share/lintian/overrides/tolvane" "${tolvane_overrides}")
endif()
