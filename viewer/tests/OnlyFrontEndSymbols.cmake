# Fails when PROGRAM binds a dq function of Korvex itself: the program must
# call only Fendal's fe exports. Also fails when it binds no fe function,
# which would mean the check looked at the wrong file.
execute_process(COMMAND nm -D --undefined-only ${PROGRAM}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "[ \t]dq[A-Za-z0-9_]*" korvex "${symbols}")
string(REGEX MATCHALL "[ \t]fe[A-Z][A-Za-z0-9_]*" fendal "${symbols}")
list(LENGTH fendal fendalCount)
if(korvex)
    message(FATAL_ERROR "the program calls Korvex directly:${korvex}")
endif()
if(fendalCount LESS 20)
    message(FATAL_ERROR "expected the program to bind Fendal's exports, found ${fendalCount}")
endif()
message(STATUS "${fendalCount} fe functions, no dq function")
