// Qt Quick Test: what a QML author sees of the attached properties.
import QtQuick
import QtTest
import Quorvel

Item {
    id: root

    property string mode: "browse"
    property bool selected: false

    ActionStates {
        id: states

        Layer {
            name: "mode"
            source: "data/modes.txt"
            active: [root.mode]
        }
        Layer {
            name: "selection"
            source: "data/selection.txt"
            active: root.selected ? ["hasSelection"] : []
        }
    }

    // A second set of layers, which an object names with Quorvel.states.
    ActionStates {
        id: everything

        Layer {
            name: "all"
            source: "data/modes.txt"
            active: ["edit", "browse", "review"]
        }
    }

    QtObject {
        id: cut

        // What a ToolTip.text binding reads: it must follow the layers, not stay as first read.
        property string tip: Quorvel.reason
        property bool enabled: Quorvel.enabled
        Quorvel.states: states
    }

    QtObject {
        id: copy

        property bool enabled: Quorvel.enabled
        Quorvel.states: everything
    }

    SignalSpy {
        id: cutChanges

        target: cut.Quorvel
        signalName: "enabledChanged"
    }

    TestCase {
        name: "Quorvel"

        function init() {
            root.mode = "browse"
            root.selected = false
            cutChanges.clear()
        }

        function test_reasonFollowsTheLayers() {
            compare(cut.tip.split("\n")[0], "cut: disabled")
            verify(cut.tip.indexOf("mode: not allowed") >= 0)
            root.mode = "edit"
            verify(cut.tip.indexOf("mode: allowed by edit") >= 0)
            verify(cut.tip.indexOf("selection: not allowed") >= 0)
            root.selected = true
            compare(cut.tip.split("\n")[0], "cut: enabled")
        }

        function test_enabledSignalledOncePerChange() {
            root.mode = "edit"
            root.selected = true
            compare(cutChanges.count, 1)
            verify(cut.enabled)
            // A change that leaves cut as it is tells it nothing.
            root.mode = "edit"
            root.selected = true
            compare(cutChanges.count, 1)
            root.mode = "review"
            compare(cutChanges.count, 2)
            verify(!cut.enabled)
        }

        function test_namedByIdAndStatesChosen() {
            compare(cut.Quorvel.name, "cut")
            compare(copy.Quorvel.states, everything)
            // Every mode is active there, and no selection layer: copy is enabled whatever root says.
            verify(copy.enabled)
            root.mode = "review"
            verify(copy.enabled)
        }
    }
}
