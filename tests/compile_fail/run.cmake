# Compiles SOURCE with COMPILER (-DDEFINE=macro optional): with EXPECT empty it must compile,
# otherwise it must fail with EXPECT in the compiler's messages.
set(definition "")
if(DEFINE)
    set(definition "-D${DEFINE}")
endif()
execute_process(
    COMMAND "${COMPILER}" -std=c++17 -fsyntax-only "-I${INCLUDE}" ${definition} "${SOURCE}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if("${EXPECT}" STREQUAL "")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "a complete element type failed to compile:\n${output}")
    endif()
    return()
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "compiled with ${definition}, but must fail with: ${EXPECT}")
endif()
string(FIND "${output}" "${EXPECT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "failed with ${definition}, but without the message: ${EXPECT}\n${output}")
endif()
