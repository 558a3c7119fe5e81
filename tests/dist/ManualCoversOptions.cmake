# Fails unless every option that PROGRAM --help lists is described in the
# manual page MANUAL: cmake -D PROGRAM=... -D MANUAL=... -P ManualCoversOptions.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE Help RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${Status}")
endif()
# An option begins a word: "-h", "--export DIR", "[--low-noise]". Brackets
# would upset CMake's lists, so they go first.
string(REGEX REPLACE "[][\n]" " " Help " ${Help}")
string(REGEX MATCHALL " --?[a-zA-Z][a-zA-Z-]*" Options "${Help}")
list(TRANSFORM Options STRIP)
list(REMOVE_DUPLICATES Options)
if(NOT Options)
  message(FATAL_ERROR "${PROGRAM} --help lists no option")
endif()

file(READ ${MANUAL} Manual)
# The page writes a dash as \- so that it is never hyphenated.
string(REPLACE "\\-" "-" Manual "${Manual}")
set(Missing)
foreach(Option IN LISTS Options)
  if(NOT Manual MATCHES "(^|[^a-zA-Z-])${Option}([^a-zA-Z-]|$)")
    list(APPEND Missing ${Option})
  endif()
endforeach()
if(Missing)
  message(FATAL_ERROR "${MANUAL} does not describe: ${Missing}")
endif()
list(JOIN Options " " Listed)
message(STATUS "${MANUAL} describes every option: ${Listed}")
