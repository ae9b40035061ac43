# Formats a manual page as HTML with groff:
#   cmake -DGROFF=groff -DPAGE=page.1 -DOUTPUT=page.html -P man_to_html.cmake
# groff dates its output with the time of the run ("CreationDate"); that
# line is dropped, so that the same page always gives the same file. A
# warning of groff's (an unknown request, a character it cannot set) fails
# the build rather than leaving a gap in the page.
execute_process(
  COMMAND ${GROFF} -k -man -Thtml -ww ${PAGE}
  OUTPUT_VARIABLE html
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT html MATCHES "</html>")
  message(FATAL_ERROR "groff could not format ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REGEX REPLACE "<!-- CreationDate:[^\n]*-->\n" "" html "${html}")
file(WRITE ${OUTPUT} "${html}")
