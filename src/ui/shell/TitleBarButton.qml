import QtQuick
import QtQuick.Templates as T
import Brisko

/// One window button of the title bar: 46 px wide, full height, a glyph that lights up under the pointer.
T.AbstractButton {
    id: button

    property string iconName
    property real iconSize: Theme.iconSmall
    /// The close button's red hover look.
    property bool closeLook: false

    implicitWidth: Theme.titlebarButtonWidth
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.hovered ? (button.closeLook ? Theme.textOnAccent : Theme.textPrimary) : Theme.textSecondary
            Behavior on color { ColorAnimation { duration: Theme.durationTitlebarFade } }
        }
    }
    background: Rectangle {
        color: button.hovered ? (button.closeLook ? Theme.closeHover : Theme.bgHover) : Theme.transparent
        Behavior on color { ColorAnimation { duration: Theme.durationTitlebarFade } }
    }
}
