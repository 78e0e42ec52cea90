// Layers over modes.txt, selection.txt and review.txt, and objects that read what their names are given.
import QtQuick
import Quorvel

Item {
    id: root

    property string mode: "browse"
    property bool selected: false
    property bool documentOpen: true
    property int updates: 0

    ActionStates {
        id: states

        onUpdated: root.updates += 1

        Layer {
            name: "mode"
            source: "modes.txt"
            active: root.mode ? [root.mode] : []
        }
        Layer {
            name: "selection"
            source: "selection.txt"
            active: root.selected ? ["hasSelection"] : []
        }
        Layer {
            name: "reviewOnly"
            source: "review.txt"
            target: Layer.Visible
            active: root.mode ? [root.mode] : []
        }
    }

    // Named by their ids.
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason }
    QtObject { id: copy; objectName: "copy"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason }
    QtObject { id: paste; objectName: "paste"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason }
    QtObject { id: zoom; objectName: "zoom"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason }
    QtObject { id: comment; objectName: "comment"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason }

    // Named by Quorvel.name, with the application's own condition beside quorvel's.
    QtObject { objectName: "saveCut"; Quorvel.name: "cut"; property bool enabled: Quorvel.enabled && root.documentOpen }
    // The application's own binding alone: quorvel never writes it.
    QtObject { objectName: "ownCut"; Quorvel.name: "cut"; property bool enabled: root.documentOpen; property bool given: Quorvel.enabled }
    // A typo: no file relates "cutt".
    QtObject { objectName: "typo"; Quorvel.name: "cutt"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property bool related: Quorvel.related }
}
