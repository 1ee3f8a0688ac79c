# Fills the paths of the installed files into a man page written with %ZOLT_DATADIR% and %ZOLT_DOCDIR%
# (not @...@: an install script, read under old policies, would take those for variables).
#   cmake -DIN=page.1.in -DOUT=page.1 -DPREFIX=/usr -DDATADIR=share/x -DDOCDIR=share/doc/x -P ManPaths.cmake
# (also include()d by InstallManPages.cmake, with the same variables)
file(READ "${IN}" text)
string(REPLACE "%ZOLT_DATADIR%" "${PREFIX}/${DATADIR}" text "${text}")
string(REPLACE "%ZOLT_DOCDIR%" "${PREFIX}/${DOCDIR}" text "${text}")
file(WRITE "${OUT}" "${text}")
