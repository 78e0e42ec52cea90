# quorvel_check_action_files on tests/consumer/checkGtk with the GTK example's menus.ui, modes.txt
# and selection.txt (run with cmake -P), in WORK_DIR with GENERATOR: the example's files pass; a
# typo in modes.txt, and a menu item whose action is renamed in the GtkBuilder file, each fail the
# build at the statement's line.
cmake_minimum_required(VERSION 3.25)
set(source "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")
include("${CMAKE_CURRENT_LIST_DIR}/checkSteps.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/checkGtk/" DESTINATION "${source}")
foreach(file IN ITEMS menus.ui modes.txt selection.txt)
    file(COPY "${EXAMPLE_DIR}/${file}" DESTINATION "${source}")
endforeach()
configure()
build(TRUE)
expectChecked("${out}" TRUE)

file(READ "${source}/modes.txt" clean)
# The typo's line is the one after the example's last.
string(REGEX MATCHALL "\n" breaks "${clean}")
list(LENGTH breaks typo)
math(EXPR typo "${typo} + 1")
file(APPEND "${source}/modes.txt" "edit <+> win.sav\n")
build(FALSE)
expectFinding("${out}" "modes.txt:${typo}: error: #Unknown member at line:${typo} [edit <+> win.sav]")
file(WRITE "${source}/modes.txt" "${clean}")
build(TRUE)

file(READ "${source}/menus.ui" menus)
string(REPLACE "win.save" "win.store" renamed "${menus}")
file(WRITE "${source}/menus.ui" "${renamed}")
build(FALSE)
expectFinding("${out}" "modes.txt:11: error: #Unknown member at line:11 [edit <+> win.save    #: Switch to Edit mode to save your changes]")
