# Installs the man pages with the paths of the installation they go into (the prefix of
# `cmake --install --prefix`, /usr in the package), compressed with gzip -9n: the same bytes whenever
# they are made. ZOLT_MAN_DIR, ZOLT_MAN_NAMES, ZOLT_DATADIR, ZOLT_DOCDIR and ZOLT_MANDIR are set by
# the install code before it.
foreach(page IN LISTS ZOLT_MAN_NAMES)
  set(IN "${ZOLT_MAN_DIR}/${page}.1.in")
  set(OUT "${ZOLT_MAN_DIR}/installed/${page}.1")
  set(PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(DATADIR "${ZOLT_DATADIR}")
  set(DOCDIR "${ZOLT_DOCDIR}")
  include("${CMAKE_CURRENT_LIST_DIR}/ManPaths.cmake")
  execute_process(COMMAND gzip -9nf "${OUT}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${OUT} failed")
  endif()
  file(INSTALL "${OUT}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZOLT_MANDIR}/man1")
endforeach()
