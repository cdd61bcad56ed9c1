import QtQuick
import Brisko

/// Background of the text fields: the frame and, while focused, the accent ring around it.
Item {
    id: frame

    /// Whether the field has the keyboard focus.
    property bool focused: false

    implicitHeight: Theme.iconButtonSize

    Rectangle {
        anchors.fill: parent
        anchors.margins: -Theme.focusRingWidth
        radius: Theme.radiusMd + Theme.focusRingWidth
        color: Theme.transparent
        border.width: Theme.focusRingWidth
        border.color: Theme.accentLight
        visible: frame.focused
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusMd
        color: Theme.bgTertiary
        border.width: Theme.borderWidth
        border.color: frame.focused ? Theme.accent : Theme.border

        Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
        Behavior on border.color { ColorAnimation { duration: Theme.durationControlFade } }
    }
}
