// An object that names its layers with Quorvel.states: a panel's, made and destroyed while it lives.
import QtQuick
import Quorvel

Item {
    id: root

    property QtObject panel: null

    function openPanel() { panel = panelLayers.createObject(root) }

    ActionStates {
        Layer { name: "mode"; source: "modes.txt"; active: ["edit"] }
    }

    Component {
        id: panelLayers

        ActionStates {
            Layer { name: "mode"; source: "modes.txt"; active: ["browse"] }
        }
    }

    QtObject {
        id: paste

        objectName: "paste"
        property bool enabled: Quorvel.enabled
        property string reason: Quorvel.reason
        property QtObject attached: paste.Quorvel
    }
}
