# The project's warning set, in one place; -Werror only when QUORVEL_WERROR is on (CI).
function(quorvel_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
            $<$<BOOL:${QUORVEL_WERROR}>:-Werror>)
    endif()
endfunction()
