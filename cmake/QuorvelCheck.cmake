# quorvel_check_action_files(TARGET <target> FILES <file>... [LAYERS] [STATES <name>...]
#                            [FORMS <form.ui>...] [MEMBERS <name>...] [TABLE <file>]
#                            [MESSAGES <file.pot|file.ts>...] [WARNINGS_DO_NOT_FAIL]
#                            [WARN_UNGROUPED_FORM])
# Makes checking action files a step of building <target>: quorvel-check (the package's
# quorvel::quorvel-check, or the tree's own under add_subdirectory) runs with --lint and --format gnu
# on the FILES (each a layer of its own with LAYERS), against the STATES, the FORMS' actions and
# menus and the MEMBERS, whenever one of them or the checker changed. Every finding is written as
# FILE:LINE: error|warning: TEXT, with the files' absolute paths, and fails the build with the
# checker's own status; with WARNINGS_DO_NOT_FAIL the lint warnings are written without failing it,
# and with WARN_UNGROUPED_FORM the forms' actions and menus in no group are warned of too. TABLE
# writes the --table Markdown there (relative to the build folder; needs STATES), the files named
# as given. MESSAGES writes the catalogue of the files' "#:" texts for translators to each file,
# --messages pot for a .pot (gettext, for GLib's g_dgettext) and ts for a .ts (Qt Linguist), the
# files named as given. Paths may hold blanks and ';'.
# Run with cmake -P and QUORVEL_CHECK_RUN, this file writes the table and catalogues of one such check.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
    # QUORVEL_CHECK_RUN sets checker, folder, table, tableArguments, catalogues (each file followed
    # by its form), catalogueArguments and stamp.
    include("${QUORVEL_CHECK_RUN}")
    if(table)
        execute_process(COMMAND "${checker}" ${tableArguments} WORKING_DIRECTORY "${folder}"
                        OUTPUT_FILE "${table}.new" ERROR_QUIET RESULT_VARIABLE result)
        file(RENAME "${table}.new" "${table}")
    endif()
    while(catalogues)
        list(POP_FRONT catalogues catalogue form)
        cmake_path(GET catalogue PARENT_PATH into)
        file(MAKE_DIRECTORY "${into}")
        execute_process(COMMAND "${checker}" --messages ${form} ${catalogueArguments} WORKING_DIRECTORY "${folder}"
                        OUTPUT_FILE "${catalogue}.new" ERROR_QUIET RESULT_VARIABLE result)
        file(RENAME "${catalogue}.new" "${catalogue}")
    endwhile()
    file(TOUCH "${stamp}")
    return()
endif()

set_property(GLOBAL PROPERTY QUORVEL_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quorvel_check_action_files)
    cmake_parse_arguments(PARSE_ARGV 0 arg "LAYERS;WARNINGS_DO_NOT_FAIL;WARN_UNGROUPED_FORM" "TARGET;TABLE"
                          "FILES;STATES;FORMS;MEMBERS;MESSAGES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quorvel_check_action_files: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET "${arg_TARGET}")
        message(FATAL_ERROR "quorvel_check_action_files: TARGET '${arg_TARGET}' is no target")
    endif()
    if(NOT arg_FILES)
        message(FATAL_ERROR "quorvel_check_action_files: no FILES given")
    endif()
    if(arg_TABLE AND NOT arg_STATES)
        message(FATAL_ERROR "quorvel_check_action_files: TABLE needs STATES")
    endif()
    if(NOT TARGET quorvel::quorvel-check)
        message(FATAL_ERROR "quorvel_check_action_files: quorvel-check is not there; install quorvel's programs "
                            "(Debian: quorvel-tools), or set QUORVEL_BUILD_CHECK ON before add_subdirectory(quorvel)")
    endif()

    # The checker's own file, and under add_subdirectory its target, so that it is built first.
    get_target_property(aliased quorvel::quorvel-check ALIASED_TARGET)
    set(checkerDepends "$<TARGET_FILE:quorvel::quorvel-check>")
    if(aliased)
        list(APPEND checkerDepends ${aliased})
    endif()

    set(options --lint --format gnu)
    if(arg_LAYERS)
        list(APPEND options --layers)
    endif()
    if(arg_STATES)
        list(JOIN arg_STATES "," states)
        list(APPEND options --states "${states}")
    endif()
    if(arg_MEMBERS)
        list(JOIN arg_MEMBERS "," members)
        list(APPEND options --members "${members}")
    endif()
    if(arg_WARN_UNGROUPED_FORM)
        list(APPEND options --warn-ungrouped-form)
    endif()

    get_property(count TARGET "${arg_TARGET}" PROPERTY QUORVEL_CHECK_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(TARGET "${arg_TARGET}" PROPERTY QUORVEL_CHECK_COUNT ${count})
    set(name "${arg_TARGET}_quorvel_check_${count}")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/quorvel-check")
    set(stamp "${work}/${name}.stamp")
    set(outputs "${stamp}")

    # The inputs' absolute paths, each one list element with its ';' escaped.
    set(inputs)
    set(formArguments)
    foreach(form IN LISTS arg_FORMS)
        cmake_path(ABSOLUTE_PATH form BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
        string(REPLACE ";" "\\;" form "${form}")
        list(APPEND formArguments --form "${form}")
        list(APPEND inputs "${form}")
    endforeach()
    set(checked ${options} ${formArguments})
    list(APPEND options ${formArguments})
    if(arg_WARNINGS_DO_NOT_FAIL)
        list(APPEND checked --warnings-do-not-fail)
    endif()
    list(APPEND checked --)
    foreach(file IN LISTS arg_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
        string(REPLACE ";" "\\;" file "${file}")
        list(APPEND checked "${file}")
        list(APPEND inputs "${file}")
    endforeach()
    # A path with ';' cannot be a dependency (a Makefile's rule ends there): the step depends on a
    # link to it instead, which make and Ninja follow to the file's time.
    set(depends)
    set(index 0)
    foreach(input IN LISTS inputs)
        if(input MATCHES ";")
            math(EXPR index "${index} + 1")
            set(link "${work}/${name}.inputs/${index}")
            file(MAKE_DIRECTORY "${work}/${name}.inputs")
            file(CREATE_LINK "${input}" "${link}" SYMBOLIC COPY_ON_ERROR)
            set(input "${link}")
        endif()
        list(APPEND depends "${input}")
    endforeach()

    # Every table argument in a bracket argument, so that no name is read as CMake syntax.
    set(run "set(checker [==[$<TARGET_FILE:quorvel::quorvel-check>]==])\nset(stamp [==[${stamp}]==])\n")
    string(APPEND run "set(folder [==[${CMAKE_CURRENT_SOURCE_DIR}]==])\n")
    if(arg_TABLE)
        cmake_path(ABSOLUTE_PATH arg_TABLE BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE OUTPUT_VARIABLE table)
        # A path with ';' cannot be an output either: the table is then written beside the stamp.
        if(NOT table MATCHES ";")
            list(APPEND outputs "${table}")
        endif()
        # Each argument one element of the list, its ';' escaped.
        string(APPEND run "set(table [==[${table}]==])\nset(tableArguments")
        set(tableOptions "${options}")
        list(APPEND tableOptions --table --)
        foreach(argument IN LISTS tableOptions arg_FILES)
            string(REPLACE ";" "\\;" argument "${argument}")
            string(APPEND run " [==[${argument}]==]")
        endforeach()
        string(APPEND run ")\n")
    endif()
    if(arg_MESSAGES)
        string(APPEND run "set(catalogues")
        foreach(catalogue IN LISTS arg_MESSAGES)
            if(NOT catalogue MATCHES "\\.(pot|ts)$")
                message(FATAL_ERROR "quorvel_check_action_files: MESSAGES '${catalogue}' is neither a .pot nor a .ts file")
            endif()
            set(form "${CMAKE_MATCH_1}")
            cmake_path(ABSOLUTE_PATH catalogue BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
            if(NOT catalogue MATCHES ";")
                list(APPEND outputs "${catalogue}")
            endif()
            string(REPLACE ";" "\\;" catalogue "${catalogue}")
            string(APPEND run " [==[${catalogue}]==] ${form}")
        endforeach()
        string(APPEND run ")\nset(catalogueArguments")
        set(catalogueOptions "${options}")
        list(APPEND catalogueOptions --)
        foreach(argument IN LISTS catalogueOptions arg_FILES)
            string(REPLACE ";" "\\;" argument "${argument}")
            string(APPEND run " [==[${argument}]==]")
        endforeach()
        string(APPEND run ")\n")
    endif()
    file(GENERATE OUTPUT "${work}/${name}.cmake" CONTENT "${run}")

    get_property(script GLOBAL PROPERTY QUORVEL_CHECK_SCRIPT)
    # The checker runs as the step's own command, so that its status and its messages are the
    # build's; the script then writes the table, the catalogues and the stamp.
    add_custom_command(OUTPUT ${outputs}
        COMMAND "$<TARGET_FILE:quorvel::quorvel-check>" ${checked}
        COMMAND "${CMAKE_COMMAND}" "-DQUORVEL_CHECK_RUN=${work}/${name}.cmake" -P "${script}"
        DEPENDS ${depends} ${checkerDepends} "${work}/${name}.cmake" "${script}"
        COMMENT "Checking the action files of ${arg_TARGET}"
        VERBATIM)
    add_custom_target(${name} DEPENDS ${outputs})
    add_dependencies("${arg_TARGET}" ${name})
endfunction()
