# Fails unless the README quotes PROGRAM --help word for word:
# cmake -D PROGRAM=... -D README=... -P ReadmeQuotesHelp.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE Help RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${Status}")
endif()
file(READ ${README} Readme)
string(FIND "${Readme}" "```\n${Help}```\n" At)
if(At EQUAL -1)
  message(FATAL_ERROR "${README} does not quote the text of ${PROGRAM} --help as it is now:\n${Help}")
endif()
