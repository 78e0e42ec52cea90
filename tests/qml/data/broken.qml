// A layer whose file has a malformed line and a statement with an empty name.
import QtQuick
import Quorvel

Item {
    ActionStates {
        Layer {
            name: "mode"
            source: "broken.txt"
            active: ["edit"]
        }
    }
}
