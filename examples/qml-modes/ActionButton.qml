// A toolbar button for an action, with the action's hint in its tooltip and its accessible
// description. A disabled control hears the hover only with hoverEnabled set, which Qt Quick
// Controls leaves off where the platform has no mouse (the offscreen one): set, the tooltip
// shows on the disabled button, which is the one that needs it.
import QtQuick
import QtQuick.Controls
import Quorvel

ToolButton {
    id: button

    visible: action.Quorvel.visible
    display: AbstractButton.TextOnly
    hoverEnabled: true
    ToolTip.visible: hovered && ToolTip.text !== ""
    ToolTip.delay: 600
    ToolTip.text: action.Quorvel.hint
    // Qt Quick gives assistive technology the text with its mnemonic's "&".
    Accessible.name: text.replace("&", "")
    Accessible.description: action.Quorvel.hint
}
