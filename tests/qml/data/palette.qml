// A window whose palette offers actions of a mode layer and a layer that follows it (switchable),
// of a selection layer (not), and one in no group; each action records its triggers.
import QtQuick
import QtQuick.Controls
import Quorvel

ApplicationWindow {
    id: root

    property string mode: "browse"
    property bool selected: false
    // False: the program leaves switching to the palette, which sets the layer's active states.
    property bool switchesModes: true
    // The names of the actions triggered, in order, each followed by a blank.
    property string ran: ""

    width: 480
    height: 360
    visible: true

    ActionStates {
        Layer {
            objectName: "modeLayer"
            name: "mode"
            source: "palette-modes.txt"
            active: root.mode ? [root.mode] : []
        }
        // Follows the mode, as a layer that hides what one mode alone shows does.
        Layer {
            name: "reviewOnly"
            source: "palette-review.txt"
            target: Layer.Visible
            active: root.mode ? [root.mode] : []
        }
        Layer {
            name: "selection"
            source: "palette-selection.txt"
            active: root.selected ? ["hasSelection"] : []
        }
    }

    function record(name) {
        ran += name + " "
    }

    Action { id: cut; text: "Cu&t"; shortcut: "Ctrl+X"; enabled: Quorvel.enabled; onTriggered: root.record("cut") }
    Action { id: copy; text: "&Copy"; shortcut: "Ctrl+C"; enabled: Quorvel.enabled; onTriggered: root.record("copy") }
    Action { id: paste; text: "&Paste"; enabled: Quorvel.enabled; onTriggered: root.record("paste") }
    // Its text does not say its name, which the filter finds it by too.
    Action { id: zoom; text: "&Magnify"; enabled: Quorvel.enabled; onTriggered: root.record("zoom") }
    Action { id: comment; text: "Add co&mment"; enabled: Quorvel.enabled; onTriggered: root.record("comment") }
    // In no group: it keeps its own state.
    Action { id: quit; text: "&Quit && close"; onTriggered: root.record("quit") }

    CommandPalette {
        id: palette

        objectName: "palette"
        actions: [cut, copy, paste, zoom, comment, quit]
        switchableLayers: ["mode", "reviewOnly"]
        onSwitchRequested: (layer, state) => {
            if (root.switchesModes && layer === "mode") {
                root.mode = state
            }
        }
    }
}
