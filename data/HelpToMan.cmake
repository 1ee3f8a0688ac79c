# Writes a man page from a program's --help, so that the page always
# says what the program does.
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=x.y.z -DDATE=yyyy-mm-dd [-DSECTIONS=file]
#         -DOUTPUT=file -P HelpToMan.cmake
# SECTIONS is a roff file appended after the options (FILES, EXAMPLES, SEE ALSO, ...).

function(help_of out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${rc})")
  endif()
  # roff: a backslash is written \e; a line starting with . or ' would be a request.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(ENV{QT_QPA_PLATFORM} offscreen)
string(TOUPPER "${NAME}" upper)
help_of(main)
set(page ".TH ${upper} 1 \"${DATE}\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n${main}\n.fi\n")
if(SECTIONS)
  file(READ "${SECTIONS}" extra)
  string(APPEND page "${extra}")
endif()
file(WRITE "${OUTPUT}" "${page}")
