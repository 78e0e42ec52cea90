// A menu whose items show the reason of their action's state in a tooltip, disabled items too:
// Qt Quick gives a disabled item no hover, so the menu's list tells which item the mouse is on.
import QtQuick
import QtQuick.Controls

Menu {
    id: menu

    // The item whose tooltip shows: the one under the mouse, or the one `explained` names.
    property string explained: ""
    readonly property Item pointed: list.pointed

    contentItem: ListView {
        id: list

        readonly property Item pointed: hover.hovered ? itemAt(hover.point.position.x, hover.point.position.y + contentY) : null

        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: false
        clip: true
        currentIndex: menu.currentIndex

        HoverHandler {
            id: hover
        }
    }
}
