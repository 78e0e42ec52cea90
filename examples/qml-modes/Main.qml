// qml-modes: the widgets example's modes (Browse, Edit, Review) and selection in Qt Quick Controls.
// Every action reads its state from the layers; none is written from C++.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

ApplicationWindow {
    id: window

    // The tag of the checked mode in modes.txt, "" while none is checked.
    readonly property string mode: modeGroup.checkedAction ? modeGroup.checkedAction.tag : ""
    readonly property bool hasSelection: editor.selectedText.length > 0

    // Opens the Edit menu in Edit mode, nothing selected, as a click on its title does.
    function showEditMenu() {
        modeEdit.checked = true
        editor.deselect()
        menuBar.itemAt(1).triggered()
    }

    // Shows the tooltip of the open Edit menu's item of that action, as resting the mouse on it does.
    function explainEditItem(name) {
        editMenu.explained = name
    }

    // Lists the unavailable actions in Browse mode, nothing selected, as F1 does.
    function showUnavailable() {
        modeBrowse.checked = true
        editor.deselect()
        helpUnavailable.trigger()
    }

    // Opens the command palette in Browse mode, nothing selected, as Ctrl+Shift+P does.
    function showPalette() {
        modeBrowse.checked = true
        editor.deselect()
        palette.open()
    }

    width: 760
    height: 300
    visible: true
    title: "qml-modes"

    // The layers: each a file of relations, relative to this file, and its active states.
    ActionStates {
        objectName: "layers"

        Layer {
            name: "mode"
            source: "modes.txt"
            active: window.mode ? [window.mode] : []
        }
        Layer {
            name: "selection"
            source: "selection.txt"
            active: window.hasSelection ? ["hasSelection"] : []
        }
        Layer {
            name: "reviewOnly"
            source: "review-only.txt"
            target: Layer.Visible
            active: window.mode ? [window.mode] : []
        }
    }

    // Each action is named by its id, as the action files name it, and reads its state.
    // New and Quit are in no group: they keep their own state and do not ask the layers.
    Action { id: fileNew; text: qsTr("&New"); shortcut: StandardKey.New }
    Action { id: fileOpen; text: qsTr("&Open..."); shortcut: StandardKey.Open; enabled: Quorvel.enabled }
    Action { id: fileSave; text: qsTr("&Save"); shortcut: StandardKey.Save; enabled: Quorvel.enabled }
    Action { id: fileExport; text: qsTr("&Export as PDF..."); enabled: Quorvel.enabled }
    Action { id: fileQuit; text: qsTr("&Quit"); shortcut: StandardKey.Quit; onTriggered: window.close() }
    Action { id: editUndo; text: qsTr("&Undo"); shortcut: StandardKey.Undo; enabled: Quorvel.enabled }
    Action { id: editCut; text: qsTr("Cu&t"); shortcut: StandardKey.Cut; enabled: Quorvel.enabled; onTriggered: editor.cut() }
    Action { id: editCopy; text: qsTr("&Copy"); shortcut: StandardKey.Copy; enabled: Quorvel.enabled; onTriggered: editor.copy() }
    Action { id: editPaste; text: qsTr("&Paste"); shortcut: StandardKey.Paste; enabled: Quorvel.enabled; onTriggered: editor.paste() }
    Action { id: editDelete; text: qsTr("&Delete"); shortcut: StandardKey.Delete; enabled: Quorvel.enabled; onTriggered: editor.remove(editor.selectionStart, editor.selectionEnd) }
    Action { id: editComment; text: qsTr("Add co&mment"); enabled: Quorvel.enabled }
    Action { id: viewZoomIn; text: qsTr("Zoom &in"); shortcut: StandardKey.ZoomIn; enabled: Quorvel.enabled; onTriggered: editor.font.pointSize += 1 }
    Action { id: viewZoomOut; text: qsTr("Zoom &out"); shortcut: StandardKey.ZoomOut; enabled: Quorvel.enabled; onTriggered: editor.font.pointSize -= 1 }
    Action { id: viewComments; text: qsTr("Show &comments"); enabled: Quorvel.enabled }

    // The modes, exclusive; their tags stand for them in modes.txt.
    ActionGroup { id: modeGroup }
    Action { id: modeBrowse; readonly property string tag: "browse"; text: qsTr("&Browse"); checkable: true; checked: true; ActionGroup.group: modeGroup }
    Action { id: modeEdit; readonly property string tag: "edit"; text: qsTr("&Edit"); checkable: true; ActionGroup.group: modeGroup }
    Action { id: modeReview; readonly property string tag: "review"; text: qsTr("&Review"); checkable: true; ActionGroup.group: modeGroup }

    // The actions the layers switch, for the list of those that are off.
    readonly property var heldActions: [fileOpen, fileSave, fileExport, editUndo, editCut, editCopy, editPaste,
        editDelete, editComment, viewZoomIn, viewZoomOut, viewComments]

    // Opens the list of the actions that are off, each with its hint: the keyboard's way to them,
    // since a disabled control takes no focus.
    Action { id: helpUnavailable; text: qsTr("&Unavailable actions..."); shortcut: "F1"; onTriggered: unavailable.open() }

    // Ctrl+Shift+P: every action, filtered as typed, with why a disabled one is off; Enter on one
    // that the mode keeps off switches to a mode where it is on, once asked, and runs it.
    Shortcut { sequence: "Ctrl+Shift+P"; onActivated: palette.open() }
    CommandPalette {
        id: palette

        actions: [fileNew, fileOpen, fileSave, fileExport, fileQuit, editUndo, editCut, editCopy, editPaste, editDelete,
            editComment, viewZoomIn, viewZoomOut, viewComments, modeBrowse, modeEdit, modeReview]
        switchableLayers: ["mode", "reviewOnly"]
        // Both layers follow the checked mode: checking it switches them.
        onSwitchRequested: (layer, state) => {
            const mode = [modeBrowse, modeEdit, modeReview].find(each => each.tag === state)
            if (mode) {
                mode.checked = true
            }
        }
    }

    // A menu item of an action: hidden when the action is, with its hint in its tooltip and its
    // accessible description.
    component ReasonItem: MenuItem {
        id: item

        visible: action.Quorvel.visible
        height: visible ? implicitHeight : 0
        Accessible.description: action.Quorvel.hint

        // Beside the menu, so that it hides none of the other items.
        ToolTip {
            id: tip

            parent: item
            x: item.width + 8
            y: 0
            visible: text !== "" && item.menu !== null && (item.menu.pointed === item || item.menu.explained === item.action.Quorvel.name)
            text: item.action.Quorvel.hint
            // Unwrapped, so that the tooltip is as wide as its longest line.
            contentItem: Text {
                text: tip.text
                font: tip.font
                color: tip.palette.toolTipText
            }
        }
    }

    menuBar: MenuBar {
        id: menuBar

        ReasonMenu {
            title: qsTr("&File")
            MenuItem { action: fileNew }
            ReasonItem { action: fileOpen }
            ReasonItem { action: fileSave }
            ReasonItem { action: fileExport }
            MenuSeparator {}
            MenuItem { action: fileQuit }
        }
        ReasonMenu {
            id: editMenu

            title: qsTr("&Edit")
            ReasonItem { action: editUndo }
            MenuSeparator {}
            ReasonItem { action: editCut }
            ReasonItem { action: editCopy }
            ReasonItem { action: editPaste }
            ReasonItem { action: editDelete }
            MenuSeparator { visible: editComment.Quorvel.visible; height: visible ? implicitHeight : 0 }
            ReasonItem { action: editComment }
        }
        ReasonMenu {
            title: qsTr("&View")
            ReasonItem { action: viewZoomIn }
            ReasonItem { action: viewZoomOut }
            MenuSeparator { visible: viewComments.Quorvel.visible; height: visible ? implicitHeight : 0 }
            ReasonItem { action: viewComments }
        }
        Menu {
            title: qsTr("&Mode")
            MenuItem { action: modeBrowse }
            MenuItem { action: modeEdit }
            MenuItem { action: modeReview }
        }
        Menu {
            title: qsTr("&Help")
            MenuItem { action: helpUnavailable }
        }
    }

    header: ToolBar {
        RowLayout {
            spacing: 0
            ActionButton { action: fileOpen }
            ActionButton { action: fileSave }
            ToolSeparator {}
            ActionButton { action: editUndo }
            ActionButton { action: editCut }
            ActionButton { action: editCopy }
            ActionButton { action: editPaste }
            ActionButton { action: editComment }
            ToolSeparator {}
            ToolButton { action: modeBrowse; Accessible.name: text.replace("&", "") }
            ToolButton { action: modeEdit; Accessible.name: text.replace("&", "") }
            ToolButton { action: modeReview; Accessible.name: text.replace("&", "") }
        }
    }

    ScrollView {
        anchors.fill: parent

        TextArea {
            id: editor

            readOnly: window.mode !== "edit"
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: qsTr("quorvel relates the actions of this window in groups.\n\n"
                + "Choose a mode in the Mode menu or on the toolbar: the actions of its group are enabled and "
                + "every other grouped action is disabled. Cut, Copy and Delete also need selected text; the "
                + "review-only actions are shown in Review alone. New and Quit are in no group and stay "
                + "enabled. Hover over a disabled action, or press F1, to read why it is off.\n")
        }
    }

    footer: Label {
        padding: 4
        text: modeGroup.checkedAction ? qsTr("Mode: %1").arg(modeGroup.checkedAction.text.replace("&", "")) : qsTr("No mode")
    }

    // Every action that is off and shown, with its hint; each row takes the focus, so that the
    // keyboard and a screen reader reach every reason.
    Dialog {
        id: unavailable

        title: qsTr("Unavailable actions")
        anchors.centerIn: Overlay.overlay
        modal: true
        standardButtons: Dialog.Close
        onOpened: offList.forceActiveFocus()

        ListView {
            id: offList

            objectName: "unavailableList"
            implicitWidth: 460
            implicitHeight: Math.min(Math.max(contentHeight, 40), window.height - 120)
            clip: true
            ScrollBar.vertical: ScrollBar {}
            model: window.heldActions.filter(action => !action.enabled && action.Quorvel.visible)
            keyNavigationEnabled: true
            focus: true

            delegate: ItemDelegate {
                required property Action modelData
                required property int index

                width: ListView.view.width
                text: qsTr("%1: %2").arg(modelData.text.replace("&", "")).arg(modelData.Quorvel.hint)
                highlighted: ListView.isCurrentItem
                Accessible.name: modelData.text.replace("&", "")
                Accessible.description: modelData.Quorvel.hint
                onClicked: ListView.view.currentIndex = index
            }
        }
    }
}
