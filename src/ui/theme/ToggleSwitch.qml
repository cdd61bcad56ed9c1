import QtQuick
import QtQuick.Templates as T
import Brisko

/// The on/off switch: a 44 × 24 track whose white knob slides right and whose colour turns accent when on.
T.AbstractButton {
    id: toggle

    checkable: true
    hoverEnabled: true
    implicitWidth: Theme.toggleWidth
    implicitHeight: Theme.toggleHeight
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {}

    background: Rectangle {
        readonly property real inset: Theme.togglePadding + Theme.borderWidth

        radius: height / 2
        color: toggle.checked ? Theme.accent : Theme.bgTertiary
        border.width: Theme.borderWidth
        border.color: toggle.checked ? Theme.accent : Theme.border

        Behavior on color { ColorAnimation { duration: Theme.durationSwitch } }
        Behavior on border.color { ColorAnimation { duration: Theme.durationSwitch } }

        Rectangle {
            width: Theme.toggleKnob
            height: Theme.toggleKnob
            radius: width / 2
            color: Theme.textOnAccent
            anchors.verticalCenter: parent.verticalCenter
            x: toggle.checked ? parent.width - width - parent.inset : parent.inset

            Behavior on x { NumberAnimation { duration: Theme.durationSwitch } }
        }
    }
}
