# Read by cpack before it builds a package.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  # The programs know the folder they are installed in (it never holds the settings): it must be
  # the one the package puts them in.
  message(FATAL_ERROR "A Debian package installs under /usr, but this build was configured for "
    "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with -DCMAKE_INSTALL_PREFIX=/usr "
    "(scripts/package.sh does).")
endif()
