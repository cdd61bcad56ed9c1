import QtQuick
import QtQuick.Templates as T
import Brisko

/// One theme choice: its glyph above its label, accent-framed while it is the current preference.
T.AbstractButton {
    id: option

    property string iconName
    property bool active: false

    hoverEnabled: true
    implicitWidth: content.implicitWidth + 2 * Theme.padLg
    implicitHeight: content.implicitHeight + 2 * Theme.padLg
    scale: pressed ? SettingsMetrics.optionPressScale : hovered ? SettingsMetrics.optionHoverScale : 1
    Accessible.role: Accessible.RadioButton
    Accessible.checked: active
    Accessible.name: text

    Behavior on scale { ScaleSpring {} }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {}

    background: Rectangle {
        radius: Theme.radiusMd
        color: option.active ? Theme.accentLight : option.hovered ? Theme.bgHover : Theme.bgTertiary
        border.width: Theme.borderWidth
        border.color: option.active ? Theme.accent : Theme.border

        Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }

        Column {
            id: content
            anchors.centerIn: parent
            spacing: Theme.spacingMd
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: option.iconName
                size: Theme.iconLarge
                color: option.active ? Theme.accent : Theme.textSecondary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: option.text
                textFormat: Text.PlainText
                color: option.active ? Theme.accent : Theme.textSecondary
                font.pixelSize: Theme.fontSizeLabel
                font.weight: Theme.weightMedium
            }
        }
    }
}
