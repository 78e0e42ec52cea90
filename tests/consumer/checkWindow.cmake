# quorvel_check_action_files on tests/consumer/checkWindow (run with cmake -P), in WORK_DIR with
# GENERATOR: configured under CMAKE_AUTOMOC without a warning, its clean files pass with no option
# and write the table with the form's actions in no group kept; a second build checks nothing, a
# touched file is checked again; a typo, a shortcut clash, a form's action in no group (with
# WARN_UNGROUPED_FORM) and a broken form each fail the build at FILE:LINE in the checker's own
# words, with no CMake error of its own. Its files' names hold blanks and ';'.
cmake_minimum_required(VERSION 3.25)
set(source "${WORK_DIR}/source dir")
set(build "${WORK_DIR}/build")
set(modes "${source}/modes;main.txt")

include("${CMAKE_CURRENT_LIST_DIR}/checkSteps.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/checkWindow/" DESTINATION "${source}")
configure()
build(TRUE)
expectChecked("${out}" TRUE)
execute_process(COMMAND "${build}/app" RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "built after its main window's actions were checked\n")
    message(FATAL_ERROR "the program ran with status ${result}:\n${out}")
endif()
file(READ "${build}/actions;table.md" table)
set(kept " kept | kept | kept |\n")
string(CONCAT want
    "| action | modes;main.txt: browse | modes;main.txt: edit | selection rules.txt: hasSelection |\n"
    "|---|---|---|---|\n"
    "| editCopy | on | on | on |\n"
    "| editCut | off | on | on |\n"
    "| editFind | on | off | - |\n"
    "| editPaste | off | on | - |\n"
    "| editUndo | off | on | - |\n"
    "| fileExport | off | on | - |\n"
    "| fileNew |${kept}"
    "| fileOpen |${kept}"
    "| fileQuit |${kept}"
    "| fileSave | off | on | - |\n"
    "| helpAbout |${kept}"
    "| menuEdit |${kept}"
    "| menuFile |${kept}"
    "| menuHelp |${kept}"
    "| menuMode |${kept}"
    "| menuView |${kept}"
    "| modeBrowse |${kept}"
    "| modeEdit |${kept}"
    "| sceneAdd | off | on | - |\n"
    "| sceneRemove | off | on | - |\n"
    "| sourceAdd | off | on | - |\n"
    "| sourceRemove | off | on | - |\n"
    "| viewScenes |${kept}"
    "| viewSources |${kept}"
    "| viewZoomIn | on | off | - |\n"
    "| viewZoomOut | on | off | - |\n")
if(NOT table STREQUAL want)
    message(FATAL_ERROR "the table is:\n${table}")
endif()

# Nothing changed: nothing is checked; a touched file is checked again.
build(TRUE)
expectChecked("${out}" FALSE)
file(TOUCH "${modes}")
build(TRUE)
expectChecked("${out}" TRUE)

# A typo fails the build at its line.
file(READ "${modes}" clean)
file(APPEND "${modes}" "edti <+> fileOpen\n")
build(FALSE)
expectFinding("${out}" "modes;main.txt:16: error: #Unknown member at line:16 [edti <+> fileOpen]")
file(WRITE "${modes}" "${clean}")
build(TRUE)

# Find on Quit's key: both are on in browse.
file(READ "${source}/mainwindow.ui" form)
string(REPLACE "<string>Ctrl+F</string>" "<string>ctrl+q</string>" clashing "${form}")
file(WRITE "${source}/mainwindow.ui" "${clashing}")
build(FALSE)
expectFinding("${out}" "mainwindow.ui:144: warning: editFind and fileQuit share the shortcut Ctrl+Q and can be on at once")

# A form that is no XML fails at expat's line.
file(WRITE "${source}/mainwindow.ui" "${form}<ui>\n")
build(FALSE)
expectFinding("${out}" "mainwindow.ui:277: error: the form is no well-formed XML: junk after document element")
file(WRITE "${source}/mainwindow.ui" "${form}")
build(TRUE)

# On request the form's actions in no group are warned of, at their elements.
configure(-DAPP_WARN_UNGROUPED_FORM=ON)
build(FALSE)
expectFinding("${out}" "mainwindow.ui:108: warning: fileNew is in no group")
expectFinding("${out}" "mainwindow.ui:16: warning: menuFile is in no group")
configure(-DAPP_WARN_UNGROUPED_FORM=OFF)
build(TRUE)
