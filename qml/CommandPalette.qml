// CommandPalette: every action a program offers in a list filtered as one types, with why a disabled one is off and
// the states it is on in; Enter runs one, switching the layers the program lets the person switch.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// A popup over the window: a filter field and the list of the actions whose text or name holds
// it. Up and Down move while typing; Enter triggers an enabled action; on a disabled one whose
// every blocking layer is in `switchableLayers` it asks to switch them (Enter or Space on the
// focused button answers, Tab moves, Escape goes back), then switches each, asking the program
// through switchRequested() first, and triggers the action; otherwise it says why the action
// cannot be run. Escape closes. Each row's accessible description is its hint.
Popup {
    id: popup

    // The actions offered, in the order listed.
    property alias actions: commands.actions
    // The layers asked; unset, the ActionStates the engine made last.
    property alias states: commands.states
    // The names of the layers a person may switch to reach an action: modes, not a selection.
    property var switchableLayers: []
    // The list's model.
    readonly property alias model: commands
    // The index of the row the list stands on.
    readonly property alias currentIndex: list.currentIndex
    // What the palette says: its question, or why an action cannot be run; empty for nothing.
    readonly property string message: d.said
    // True while the palette asks whether to switch layers.
    readonly property bool asking: d.pendingRun !== null

    // Asked before the palette switches `layer` to `state` itself: a handler that switches it
    // (checking a mode's action, say) keeps the program's state the one the layers follow.
    signal switchRequested(string layer, string state)
    // The palette triggered `action`.
    signal ran(QtObject action)

    QtObject {
        id: d

        property string said: ""
        // The action a question waits on, with the layers and states its answer switches.
        property var pendingRun: null
    }

    // "A", "A or B", "A, B or C".
    function either(names) {
        if (names.length < 2) {
            return names.length === 1 ? names[0] : ""
        }
        return qsTr("%1 or %2").arg(names.slice(0, -1).join(qsTr(", "))).arg(names[names.length - 1])
    }

    // Each text once, in the order first met: two layers that follow one mode name it twice.
    function once(texts) {
        return texts.filter((text, i) => texts.indexOf(text) === i)
    }

    // What a disabled row says beside its name: its hint and the states it is on in.
    function reasonOf(hint, onIn) {
        const parts = []
        if (hint !== "") {
            parts.push(hint.split("\n").join(qsTr("; ")))
        }
        if (onIn.length > 0) {
            parts.push(qsTr("on in: %1").arg(once(onIn.map(states => popup.either(states))).join(qsTr(" and "))))
        }
        return parts.join(qsTr(" · "))
    }

    // Enter on the current row.
    function runCurrent() {
        const entry = commands.get(list.currentIndex)
        if (entry.action === undefined) {
            return
        }
        d.said = ""
        if (entry.enabled) {
            finish(entry.action)
            return
        }
        const layers = entry.layers
        const switchable = layers.length > 0 && layers.every((layer, i) =>
            popup.switchableLayers.indexOf(layer) >= 0 && entry.states[i] !== "")
        if (!switchable) {
            d.said = entry.hint !== ""
                ? qsTr("%1 cannot be run here: %2").arg(entry.text).arg(entry.hint.split("\n").join(qsTr("; ")))
                : qsTr("%1 cannot be run now").arg(entry.text)
            return
        }
        d.pendingRun = { action: entry.action, text: entry.text, layers: layers, states: entry.states }
        d.said = qsTr("Switch to %1 and run %2?").arg(once(entry.onIn.map(states => states[0])).join(qsTr(" and ")))
            .arg(entry.text)
        switchButton.forceActiveFocus()
    }

    // The question answered yes: each layer switched, then the action run if it came out enabled.
    function confirm() {
        const run = d.pendingRun
        d.pendingRun = null
        d.said = ""
        for (let i = 0; i < run.layers.length; ++i) {
            popup.switchRequested(run.layers[i], run.states[i])
            commands.switchLayer(run.layers[i], run.states[i])
        }
        field.forceActiveFocus()
        if (commands.runnable(run.action)) {
            finish(run.action)
        } else {
            d.said = qsTr("%1 cannot be run now").arg(run.text)
        }
    }

    function cancelQuestion() {
        d.pendingRun = null
        d.said = ""
        field.forceActiveFocus()
    }

    function finish(action) {
        close()
        action.trigger()
        ran(action)
    }

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round(parent.height / 12)
    width: Math.min(560, parent.width - 32)
    modal: true
    focus: true
    padding: 6
    // Escape is the palette's own: it first takes back a question.
    closePolicy: Popup.CloseOnPressOutside

    onAboutToShow: {
        d.pendingRun = null
        d.said = ""
        field.text = ""
        commands.filter = ""
        list.currentIndex = commands.count > 0 ? 0 : -1
    }
    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 4

        Keys.onEscapePressed: event => {
            if (popup.asking) {
                popup.cancelQuestion()
            } else {
                popup.close()
            }
        }

        TextField {
            id: field

            objectName: "commandFilter"
            Layout.fillWidth: true
            placeholderText: qsTr("Type a command")
            Accessible.name: qsTr("Command")
            enabled: !popup.asking
            onTextChanged: {
                commands.filter = text
                list.currentIndex = commands.count > 0 ? 0 : -1
            }
            Keys.onUpPressed: list.decrementCurrentIndex()
            Keys.onDownPressed: list.incrementCurrentIndex()
            Keys.onReturnPressed: popup.runCurrent()
            Keys.onEnterPressed: popup.runCurrent()
        }

        ListView {
            id: list

            objectName: "commandList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, Math.max(popup.parent.height / 2, 60))
            clip: true
            highlightMoveDuration: 0
            keyNavigationWraps: false
            ScrollBar.vertical: ScrollBar {}

            model: CommandModel {
                id: commands
            }

            delegate: ItemDelegate {
                id: row

                required property int index
                required property var model

                width: ListView.view.width
                highlighted: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus
                text: model.text
                Accessible.name: model.text
                Accessible.description: model.hint
                onClicked: {
                    list.currentIndex = index
                    popup.runCurrent()
                }

                contentItem: ColumnLayout {
                    spacing: 0

                    RowLayout {
                        Label {
                            Layout.fillWidth: true
                            text: row.model.text
                            elide: Text.ElideRight
                            opacity: row.model.enabled ? 1 : 0.5
                        }
                        Label {
                            text: row.model.shortcut
                            opacity: row.model.enabled ? 0.8 : 0.4
                        }
                    }
                    Label {
                        objectName: "commandReason"
                        Layout.fillWidth: true
                        visible: !row.model.enabled && text !== ""
                        text: popup.reasonOf(row.model.hint, row.model.onIn)
                        wrapMode: Text.Wrap
                        font.pointSize: Math.max(row.font.pointSize - 1, 6)
                        opacity: 0.6
                    }
                }
            }
        }

        Label {
            objectName: "commandMessage"
            Layout.fillWidth: true
            visible: d.said !== ""
            text: d.said
            wrapMode: Text.Wrap
        }

        RowLayout {
            visible: popup.asking
            Layout.alignment: Qt.AlignRight

            Button {
                id: switchButton

                objectName: "switchButton"
                text: qsTr("Switch and run")
                onClicked: popup.confirm()
                Keys.onReturnPressed: popup.confirm()
                Keys.onEnterPressed: popup.confirm()
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: popup.cancelQuestion()
                Keys.onReturnPressed: popup.cancelQuestion()
                Keys.onEnterPressed: popup.cancelQuestion()
            }
        }
    }
}
