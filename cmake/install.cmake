# What `cmake --install` puts under the prefix: the program, its manual page, the worked
# example and the bash completion.
include(GNUInstallDirs)

set(COLSIFT_EXAMPLES_DIR "${CMAKE_INSTALL_DOCDIR}/examples")
# The manual page names the examples by their installed place.
set(COLSIFT_EXAMPLES_FULL_DIR "${CMAKE_INSTALL_FULL_DOCDIR}/examples")

set(COLSIFT_MAN_PAGE "${CMAKE_BINARY_DIR}/doc/colsift.1")
configure_file(${CMAKE_SOURCE_DIR}/doc/colsift.1.in ${COLSIFT_MAN_PAGE} @ONLY)

# Debian keeps manual pages gzip-compressed; -n leaves the name and time out, so the package is
# the same from build to build.
option(COLSIFT_COMPRESS_MAN_PAGE "Install the manual page compressed with gzip" OFF)
set(man_page_installed ${COLSIFT_MAN_PAGE})
if(COLSIFT_COMPRESS_MAN_PAGE)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(man_page_installed ${COLSIFT_MAN_PAGE}.gz)
  add_custom_command(OUTPUT ${man_page_installed}
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${COLSIFT_MAN_PAGE} > ${man_page_installed}
                     DEPENDS ${COLSIFT_MAN_PAGE})
  add_custom_target(colsift_man_page ALL DEPENDS ${man_page_installed})
endif()

install(TARGETS colsift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_page_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES examples/DIRLIST.TXT examples/DIRLIST.PAR DESTINATION ${COLSIFT_EXAMPLES_DIR})
# bash-completion looks in <data dir>/bash-completion/completions for a file named after the
# command, under /usr and under every directory of XDG_DATA_DIRS.
install(FILES doc/colsift-completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME colsift)
