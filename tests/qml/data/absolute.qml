// A QML file read from a resource whose layer names its action file by the path it is given.
import QtQuick
import Quorvel

Item {
    required property string file

    ActionStates {
        Layer { name: "mode"; source: file; active: ["edit"] }
    }
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
}
