import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Brisko

/// One sidebar row: icon and label. The active look keeps its accent text under the pointer.
T.AbstractButton {
    id: link

    property string iconName
    /// Whether the row's route is the current one.
    property bool active: false
    /// The logout look: danger colours under the pointer.
    property bool danger: false
    /// Hover text; empty for none.
    property string toolTip

    readonly property color foreground: danger && hovered ? Theme.danger
        : active ? Theme.accent
        : hovered ? Theme.textPrimary
        : Theme.textSecondary

    hoverEnabled: true
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: Theme.padLg
    rightPadding: Theme.padLg
    topPadding: Theme.padFieldV
    bottomPadding: Theme.padFieldV
    font.pixelSize: Theme.fontSizeControl
    font.weight: Theme.weightMedium
    Accessible.role: Accessible.Link
    Accessible.name: text
    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.text: toolTip

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Row {
        spacing: Theme.spacingXl
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: link.iconName
            size: Theme.iconLarge
            color: link.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            textFormat: Text.PlainText
            font: link.font
            color: link.foreground
            Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
        }
    }
    background: Rectangle {
        radius: Theme.radiusMd
        color: link.danger && link.hovered ? Theme.dangerBg
             : link.hovered ? Theme.bgHover
             : link.active ? Theme.accentLight
             : Theme.transparent
        Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
    }
}
