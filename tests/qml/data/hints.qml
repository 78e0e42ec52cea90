// Layers whose files give hints and labels, one label given in QML, and objects that read their hints.
import QtQuick
import Quorvel

Item {
    id: root

    property string mode: "browse"
    property bool selected: false

    ActionStates {
        id: states

        objectName: "states"

        Layer {
            name: "mode"
            source: "hints-modes.txt"
            active: root.mode ? [root.mode] : []
            // Translated where QML is: in the context of this file.
            labels: ({ review: qsTr("Review mode") })
        }
        Layer {
            name: "selection"
            source: "hints-selection.txt"
            active: root.selected ? ["hasSelection"] : []
        }
        Layer {
            name: "shown"
            source: "hints-shown.txt"
            target: Layer.Visible
            active: root.mode ? [root.mode] : []
        }
    }

    QtObject { id: cut; objectName: "cut"; property string hint: Quorvel.hint; property QtObject attached: cut.Quorvel }
    QtObject { id: copy; objectName: "copy"; property string hint: Quorvel.hint }
    QtObject { id: paste; objectName: "paste"; property string hint: Quorvel.hint }
    QtObject { id: zoom; objectName: "zoom"; property string hint: Quorvel.hint }
    QtObject { id: save; objectName: "save"; property string hint: Quorvel.hint }
    QtObject { id: comment; objectName: "comment"; property string hint: Quorvel.hint; property QtObject attached: comment.Quorvel }
    QtObject { id: notes; objectName: "notes"; property string hint: Quorvel.hint }
    QtObject { id: publish; objectName: "publish"; property string hint: Quorvel.hint; property bool enabled: Quorvel.enabled }
    // In no file: no hint, whatever the layers.
    QtObject { objectName: "other"; Quorvel.name: "newFile"; property string hint: Quorvel.hint }
}
