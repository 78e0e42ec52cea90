import QtQml
import Quorvel

QtObject {
    property bool saveEnabled: save.Quorvel.enabled
    property bool openEnabled: open.Quorvel.enabled

    property ActionStates states: ActionStates {
        Layer { name: "mode"; source: "modes.txt"; active: ["edit"] }
    }
    property QtObject save: QtObject { Quorvel.name: "save" }
    property QtObject open: QtObject { Quorvel.name: "open" }
}
