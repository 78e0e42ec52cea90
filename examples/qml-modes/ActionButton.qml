// A toolbar button for an action, with the reason of the action's state in its tooltip, shown
// also while the button is disabled (the wrapper, always enabled, hears the hover).
import QtQuick
import QtQuick.Controls
import Quorvel

Item {
    id: wrapper

    required property Action action

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    visible: action.Quorvel.visible
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: action.Quorvel.reason

    ToolButton {
        id: button

        anchors.fill: parent
        action: wrapper.action
        display: AbstractButton.TextOnly
    }

    HoverHandler {
        id: hover
    }
}
