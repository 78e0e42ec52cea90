# Copies the install PREFIX of this build tree into WORK_DIR/tree/prefix, builds tests/qml/consumer against it
# in WORK_DIR/tree, once with each way of adding the import folder, then moves the tree (the prefix
# and the programs) to WORK_DIR/moved and runs both (run with cmake -P): the program that adds the
# folder relative to its own finds the module still, the one that baked the absolute path no longer.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
set(tree "${WORK_DIR}/tree")
set(moved "${WORK_DIR}/moved")

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${out}")
    endif()
endfunction()

file(MAKE_DIRECTORY "${tree}")
file(COPY "${PREFIX}/" DESTINATION "${tree}/prefix")
foreach(import IN ITEMS relative absolute)
    run("configuring the ${import} consumer" "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${tree}/${import}" -G "${GENERATOR}"
        "-DCMAKE_CXX_COMPILER=${COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
        "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_PREFIX_PATH=${tree}/prefix" "-DQt6_DIR=${QT6_DIR}"
        -DQUORVEL_CONSUMER_IMPORT=${import})
    run("building the ${import} consumer" "${CMAKE_COMMAND}" --build "${tree}/${import}")
    # Where it was built, either way finds the module.
    run("the ${import} consumer before the move" "${tree}/${import}/consumer")
endforeach()

file(RENAME "${tree}" "${moved}")
run("the relative consumer after the move" "${moved}/relative/consumer")
execute_process(COMMAND "${moved}/absolute/consumer" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
    message(FATAL_ERROR "the consumer with the absolute path found the module after the move: the move hid nothing")
endif()
