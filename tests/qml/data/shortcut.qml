// An action with a shortcut, enabled by the layers, in a window that can take the key.
import QtQuick
import QtQuick.Controls
import Quorvel

Window {
    id: window

    property bool selected: false
    property int cuts: 0

    width: 200
    height: 100
    visible: true

    ActionStates {
        Layer {
            name: "selection"
            source: "selection.txt"
            active: window.selected ? ["hasSelection"] : []
        }
    }

    Action {
        id: cut

        shortcut: "Ctrl+K"
        enabled: Quorvel.enabled
        onTriggered: window.cuts += 1
    }

    Button {
        action: cut
        text: "Cut"
    }
}
