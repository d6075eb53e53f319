# The Debian package made by `cpack -G DEB` from a build tree (scripts/package.sh).
set(CPACK_PACKAGE_NAME colsift)
set(CPACK_PACKAGE_VENDOR "Colsift maintainers")
set(CPACK_PACKAGE_CONTACT "Colsift maintainers <maintainers@colsift.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn printed reports saved as text into CSV files")
set(CPACK_PACKAGE_DESCRIPTION
    "Colsift reads a report that a program printed to a text file and writes a
comma-delimited file that a database imports. A parameter file describes how
a kind of report is read: phrases that drop lines, group id rows cut from
heading lines, and fixed-column fields cut from every data line. It is built
and edited on full-screen pages in the terminal, and reports are converted
with it interactively or unattended, from files or pipes.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the binary links, as dpkg-shlibdeps finds them, and the two it
# opens only for a run into a table (database/runtime_library.h), which it can't see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0, libpq5")
set(CPACK_STRIP_FILES ON)
include(CPack)
